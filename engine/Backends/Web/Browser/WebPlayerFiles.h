#pragma once

namespace Engine {

// The page's side of the clipboard, of the player's files and of the page's own address: a copy goes to the
// page's clipboard, a paste asks the page for the text (the browser reads its clipboard only from a page's own
// field), a file saved is a download, a file opened is the one chosen in the page's file chooser, and the
// fragment the page was opened with is the game's to take.
class WebPlayerFiles {
public:
    static void Install();
};

}  // namespace Engine
