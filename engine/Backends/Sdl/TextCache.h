#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Backends/Sdl/AssetSource.h"
#include "engine/Backends/Sdl/SdlHandles.h"
#include "engine/Backends/Sdl/TextureBudget.h"
#include "engine/Math/Color.h"
#include "engine/Render/Sprite.h"
#include "engine/UI/RichText.h"

namespace Engine {

class SpriteCache;

// Rich-text labels laid out and rasterised into one texture each, kept per label for as long as its text, size,
// colour and wrap width stay the same. Alpha is left out of the texture so that fades cost nothing.
class TextCache {
public:
    enum class Align { Left, Center, Right };

    // What a label shows, as the drawer sees it this frame.
    struct Request {
        const void* Owner = nullptr;  // the label component: one cached texture each
        uint64_t Revision = 0;
        const std::string* Text = nullptr;
        float BaseSize = 0.0f;            // in the label's units
        float PixelsPerUnit = 1.0f;       // pixels per label unit
        Color BaseColor;                  // alpha ignored: it is applied when drawing
        float WrapWidth = 0.0f;           // pixels; 0 for no wrapping
        Align Alignment = Align::Center;  // of the lines within the block
        SpriteRef (*SpriteAt)(const void* owner, int index) = nullptr;
        // Fitting (with a wrap width): a text wider or taller than the box is laid out smaller, down to MinSize,
        // then cut with an ellipsis. MinSize 0: no fitting.
        float MinSize = 0.0f;    // in the label's units
        float BoxHeight = 0.0f;  // pixels
        // False: a text that does not fit even at MinSize is laid out whole at MinSize instead of being cut.
        bool Ellipsis = true;
    };
    struct Block {
        SDL_Texture* Texture = nullptr;  // null when there is nothing to draw
        int Width = 0;
        int Height = 0;
        // The part of the block with ink in it, which is all the texture holds: the clear margins around the
        // letters cost nothing to draw (a fading label is drawn through SDL's slowest blit).
        int InkX = 0;
        int InkY = 0;
        int InkWidth = 0;
        int InkHeight = 0;
    };

    TextCache(SDL_Renderer* renderer, SpriteCache& sprites, FontFiles fonts);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    Block Get(const Request& request, int64_t frame);
    // The block last laid out for a label (no texture and zero size when none, or nothing to show).
    Block Peek(const void* owner) const;
    // The label's inked part with every pixel's alpha already scaled by alpha / 255, on a software renderer
    // (null elsewhere, or when the label has no block): a fading label then goes through SDL's fast blending copy
    // instead of its modulating one, several times slower. Refreshed when the alpha changes, so it is for drawing
    // at once, not for keeping.
    SDL_Texture* Faded(const void* owner, uint8_t alpha);

    void Evict(int64_t oldestKept);
    void Clear();
    // The blocks kept (their textures and copies), as the renderer's texture budget counts them.
    void Uses(std::vector<TextureBudget::Use>& out) const;
    // Of the blocks last drawn before frame `before` (all of them by default).
    size_t Bytes(int64_t before = INT64_MAX) const;
    // How many times a label was laid out (a still frame lays out none).
    int64_t LayoutCount() const { return layoutCount; }
    size_t CachedBlocks() const { return entries.size(); }
    bool HasFont() const { return fontUsable; }

private:
    struct Entry {
        std::string Text;
        uint64_t Revision = 0;
        int QuarterPixels = 0;
        uint32_t Rgb = 0;
        int Wrap = 0;
        int FitMin = 0;
        int FitHeight = 0;
        bool Ellipsis = true;
        Align Alignment = Align::Center;
        SdlDetail::TexturePtr Texture;
        int Width = 0;
        int Height = 0;
        SDL_Rect Ink{};
        SdlDetail::SurfacePtr Pixels;  // the inked part, kept for fading it (software renderer only)
        SdlDetail::TexturePtr Faded;
        uint8_t FadedAlpha = 0;  // the alpha Faded holds (0: nothing yet)
        int64_t LastUsed = 0;
    };

    static Block BlockOf(const Entry& entry);
    static size_t BytesOf(const Entry& entry);
    static SDL_Rect InkOf(const SDL_Surface* block);
    TTF_Font* Font(int pixels);
    SdlDetail::SurfacePtr Layout(const Request& request);

    SDL_Renderer* renderer;
    SpriteCache& sprites;
    FontFiles fonts;
    bool ttfReady = false;
    bool fontUsable = true;
    std::map<int, TTF_Font*> fontsBySize;
    std::unordered_map<const void*, Entry> entries;
    std::vector<RichTextRun> runs;
    int64_t layoutCount = 0;
};

}  // namespace Engine
