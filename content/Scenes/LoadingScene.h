#pragma once

namespace Content {

// The first scene: a full-screen cover whose loader brings the main scene in behind it.
void BuildLoadingScene();

}  // namespace Content
