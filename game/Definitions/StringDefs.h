/*
 * Keeps display texts as plain strings in one record, which Game::Strings() hands out by const
 * reference, without accessors per field.
 */
#pragma once

#include <string>

namespace Ostrel::Games::Merge {

// Display texts.
struct StringDefs {
    std::string TutorialIntroHeader;
    std::string TutorialIntroInfo;
    std::string TutorialIntroTap;
    std::string TutorialDropBox1;
    std::string TutorialDropBox2;
    std::string TutorialAcceptNewPiecePopup;
    std::string NewPieceHeader;
    std::string VersionCodeString;
};

}  // namespace Ostrel::Games::Merge
