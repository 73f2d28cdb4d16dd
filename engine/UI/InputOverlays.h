#pragma once

namespace Engine {

// What a part outside the game draws over it (an SDK's full-screen ad, consent form or view) takes the keys
// as it takes the touches. Each such part adds its question once, when it first draws; the game asks them
// all before it acts on a key, without knowing who they are.
class InputOverlays {
public:
    using Question = bool (*)();

    // Adding the same question again changes nothing.
    static void Add(Question question);
    // Whether any overlay takes the input now.
    static bool TakeInput();
};

}  // namespace Engine
