/*
 * Turns rich text into textures and keeps one result for each owner. Get compares a request with
 * the owner's entry and, when something differs, has Layout parse the text, break it into lines of
 * pieces, shrink it to its box if asked, and paint it into one surface. That surface is cropped to
 * its visible pixels and uploaded. On a software renderer a copy of the pixels stays beside the
 * texture, from which Faded makes versions at other alphas. Fonts are opened on demand, one for
 * each pixel size, and outlive the entries, which go by the frame Get last asked for them.
 */
#include "engine/Backends/Sdl/TextCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Backends/Sdl/SpriteCache.h"
#include "engine/Core/Log.h"

namespace Engine {

namespace {
using SdlDetail::SurfacePtr;
using SdlDetail::TexturePtr;

// In pixels. Font clamps to it, so a larger request is drawn at this size.
constexpr int largestFont = 600;

// Clamped before scaling, so a colour outside 0 to 1 cannot wrap around in the byte; 0.5 becomes
// 128.
uint8_t Channel(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Packed as 0xRRGGBB for comparing requests. Alpha is left out because Layout sets the base
// colour's alpha to 1, so a change of alpha alone does not cause a new layout.
uint32_t Rgb(Color c) {
    return (uint32_t{Channel(c.r)} << 16) | (uint32_t{Channel(c.g)} << 8) | Channel(c.b);
}

// A renderer whose info cannot be read counts as not being a software one.
bool SoftwareRenderer(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// One laid-out piece of a line: a stretch of text in one font and colour, a space, or an inline sprite.
struct Piece {
    enum class Kind { Text, Space, Sprite } Kind;
    std::string Text;
    // Borrowed from the cache's table of fonts, not closed here. A sprite has one too: its ascent
    // places the picture on the line.
    TTF_Font* Font = nullptr;
    SDL_Color Colour{};
    SpriteRef Picture;
    int Width = 0;
    int Height = 0;  // sprites only
};

// Width is kept equal to the sum of the pieces' widths, so whatever adds, shortens or removes a
// piece must change it as well.
struct Line {
    std::vector<Piece> Pieces;
    int Width = 0;
    int Ascent = 0;
    int Descent = 0;
    // Zero means that nothing has been measured on the line yet; such a line takes its height from
    // the last font used.
    int Skip = 0;
    // True once the line holds a text piece or a sprite. Spaces alone do not set it.
    bool HasWord = false;

    // Keeps the largest of each value, so a line with mixed fonts has room for the tallest.
    // SDL_ttf gives the descent as a negative number, hence the sign change.
    void Measure(TTF_Font* font) {
        Ascent = std::max(Ascent, TTF_FontAscent(font));
        Descent = std::max(Descent, -TTF_FontDescent(font));
        Skip = std::max(Skip, TTF_FontLineSkip(font));
    }
    // Spaces left at the end would widen the block and push centred or right-aligned lines off
    // their place.
    void TrimTrailingSpaces() {
        while (!Pieces.empty() && Pieces.back().Kind == Piece::Kind::Space) {
            Width -= Pieces.back().Width;
            Pieces.pop_back();
        }
    }
    // The line skip includes the font's own spacing, but one font's ascent and another's descent
    // together can exceed it.
    int Height() const { return std::max(Skip, Ascent + Descent); }
};

// Text that cannot be measured counts as zero wide.
int TextWidth(TTF_Font* font, const std::string& text) {
    int w = 0;
    int h = 0;
    return TTF_SizeUTF8(font, text.c_str(), &w, &h) == 0 ? w : 0;
}

// The start of the last UTF-8 character of text (text not empty).
size_t LastCharacter(const std::string& text) {
    // Continuation bytes have the form 10xxxxxx and are stepped over: for the bytes 61 C3 A9 the
    // search starts at index 2 and ends at 1. Empty text would make the subtraction wrap around.
    size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    return i;
}

// Cuts a laid-out text that is still too large at the smallest size: the lines that fit the box stay, and the
// last of them (or the first that is too wide) ends in an ellipsis within the wrap width.
void Ellipsize(std::vector<Line>& lines, int wrap, int boxHeight) {
    size_t keep = 0;
    int height = 0;
    // The first line is kept even when it is taller than the box, so keep is at least 1
    // afterwards. With a box of 50 and lines of 20, two lines stay, since a third would need 60.
    while (keep < lines.size() && (keep == 0 || boxHeight <= 0 || height + lines[keep].Height() <= boxHeight)) {
        height += lines[keep].Height();
        // A line that is too wide becomes the last one kept, since it needs the ellipsis itself.
        if (lines[keep].Width > wrap) {
            ++keep;
            break;
        }
        ++keep;
    }
    const bool cut = keep < lines.size() || lines[keep - 1].Width > wrap;
    if (!cut) return;
    lines.resize(keep);
    Line& line = lines.back();
    TTF_Font* font = nullptr;
    SDL_Color colour{};
    // The last text or space piece lends its style to the ellipsis, noted now because the loop
    // below may remove every piece. A line of sprites alone has no such piece and gets no
    // ellipsis.
    for (const Piece& p : line.Pieces)
        if (p.Kind != Piece::Kind::Sprite) {
            font = p.Font;
            colour = p.Colour;
        }
    if (!font) return;
    static const std::string ellipsis = "\u2026";
    const int ellipsisWidth = TextWidth(font, ellipsis);
    // Whole pieces go from the end, then characters of the last text piece, until the ellipsis fits after them.
    while (!line.Pieces.empty() && line.Width + ellipsisWidth > wrap) {
        Piece& last = line.Pieces.back();
        // The size is in bytes. A lone multi-byte character is first erased to empty text, and the
        // piece is then popped in the next round.
        if (last.Kind == Piece::Kind::Text && last.Text.size() > 1) {
            last.Text.erase(LastCharacter(last.Text));
            // The shortened text is measured anew rather than reduced by one character's width,
            // because kerning makes widths depend on the neighbours.
            const int w = TextWidth(last.Font, last.Text);
            line.Width += w - last.Width;
            last.Width = w;
            continue;
        }
        line.Width -= last.Width;
        line.Pieces.pop_back();
    }
    // Without this the ellipsis would stand apart from the word it follows.
    line.TrimTrailingSpaces();
    if (!line.Pieces.empty() && line.Pieces.back().Kind == Piece::Kind::Text) {
        font = line.Pieces.back().Font;
        colour = line.Pieces.back().Colour;
    }
    line.Pieces.push_back(Piece{Piece::Kind::Text, ellipsis, font, colour, nullptr, TextWidth(font, ellipsis), 0});
    line.Width += line.Pieces.back().Width;
    line.HasWord = true;
}
}  // namespace

TextCache::TextCache(SDL_Renderer* r, SpriteCache& s, FontFiles f) : renderer(r), sprites(s), fonts(std::move(f)) {
    ttfReady = TTF_Init() == 0;
    // With fontUsable false, Get answers with an empty block from then on, so the warning comes
    // once.
    if (!ttfReady) {
        fontUsable = false;
        Log::Warning(std::string("text cannot be drawn: ") + TTF_GetError());
    }
}

TextCache::~TextCache() {
    // Fonts have to be closed while SDL_ttf is still running, and TTF_Quit may be called only for
    // a TTF_Init that succeeded.
    entries.clear();
    for (auto& [size, font] : fontsBySize) TTF_CloseFont(font);
    if (ttfReady) TTF_Quit();
}

TTF_Font* TextCache::Font(int pixels) {
    if (!fontUsable) return nullptr;
    pixels = std::clamp(pixels, 1, largestFont);
    // One font object for each size also lets Layout tell whether two pieces share a font by
    // comparing pointers.
    auto it = fontsBySize.find(pixels);
    if (it != fontsBySize.end()) return it->second;
    // The bold face reads better at the small sizes of a phone's HUD.
    TTF_Font* font = fonts.Bold.empty() ? nullptr : TTF_OpenFont(fonts.Bold.c_str(), pixels);
    if (!font && !fonts.Regular.empty()) font = TTF_OpenFont(fonts.Regular.c_str(), pixels);
    // One failed opening at any size turns text off for the life of the cache, so the files are
    // not tried again in each frame.
    if (!font) {
        fontUsable = false;
        Log::Warning("no font to draw text with ('" + fonts.Bold + "', '" + fonts.Regular + "'): " + TTF_GetError());
        return nullptr;
    }
    fontsBySize.emplace(pixels, font);
    return font;
}

// Lays the text out at full size, searches for a smaller size if it must fit, then paints the
// lines. Null means that there is nothing visible to draw or that a step failed. The count goes up
// once for each call, however many sizes are tried.
SurfacePtr TextCache::Layout(const Request& request) {
    ++layoutCount;
    const Color base{request.BaseColor.r, request.BaseColor.g, request.BaseColor.b, 1.0f};
    ParseRichText(*request.Text, request.BaseSize, base, runs);
    const int wrap = static_cast<int>(std::floor(request.WrapWidth + 0.5f));

    std::vector<Line> lines;
    TTF_Font* lastFont = nullptr;
    // Lays the runs out with every size multiplied by scale; false without a font.
    auto layOut = [&](float scale) {
        // There is one empty line from the start, so lines.back() is valid throughout.
        lines.assign(1, Line{});
        const float pixels = request.PixelsPerUnit * scale;
        lastFont = Font(static_cast<int>(std::lround(request.BaseSize * pixels)));
        if (!lastFont) return false;
        // The first word or sprite of a line is accepted at any width, since breaking before it
        // would only leave an empty line. With a wrap of 100 and 80 used, a width of 20 stays and
        // 21 moves to the next line. A wrap of 0 or less turns wrapping off.
        auto fits = [&](int width) { return wrap <= 0 || !lines.back().HasWord || lines.back().Width + width <= wrap; };
        auto breakLine = [&] {
            lines.back().TrimTrailingSpaces();
            // An empty line still needs a height, so it takes that of the font used last.
            if (lines.back().Skip == 0) lines.back().Measure(lastFont);
            lines.emplace_back();
        };
        auto add = [&](Piece piece) {
            Line& line = lines.back();
            line.Width += piece.Width;
            if (piece.Kind != Piece::Kind::Space) line.HasWord = true;
            line.Pieces.push_back(std::move(piece));
        };
        for (const RichTextRun& run : runs) {
            TTF_Font* font = Font(static_cast<int>(std::lround(run.Size * pixels)));
            if (!font) return false;
            lastFont = font;
            const SDL_Color colour{Channel(run.Color.r), Channel(run.Color.g), Channel(run.Color.b),
                                   Channel(run.Color.a)};
            if (run.Kind == RichTextRun::Kind::Sprite) {
                SpriteRef picture = request.SpriteAt ? request.SpriteAt(request.Owner, run.SpriteIndex) : nullptr;
                // A sprite that cannot be found takes no room on the line.
                if (!picture) continue;
                // The descent is negative, so this reaches from the ascent to half the descent
                // below the baseline: 20 and -6 give 23.
                const int h = std::max(1, TTF_FontAscent(font) - TTF_FontDescent(font) / 2);
                const float aspect = picture->Size.y > 0.0f ? picture->Size.x / picture->Size.y : 1.0f;
                const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * aspect)));
                if (!fits(w)) breakLine();
                lines.back().Measure(font);
                add(Piece{Piece::Kind::Sprite, {}, font, colour, std::move(picture), w, h});
                continue;
            }
            const std::string& text = run.Text;
            size_t i = 0;
            while (i < text.size()) {
                if (text[i] == '\n') {
                    // Measured before the break, so that a blank line is as high as the font its
                    // newline is written in.
                    lines.back().Measure(font);
                    breakLine();
                    ++i;
                    continue;
                }
                // A token is a stretch of spaces alone or of anything but spaces: "go  now" gives
                // "go", two spaces and "now". Tokens end with their run, so a word whose style
                // changes midway can be wrapped at the change.
                const bool space = text[i] == ' ';
                size_t j = i;
                while (j < text.size() && text[j] != '\n' && (text[j] == ' ') == space) ++j;
                std::string token = text.substr(i, j - i);
                i = j;
                const int w = TextWidth(font, token);
                if (space) {
                    // A wrapped line starts at its first word.
                    if (lines.back().Pieces.empty() && lines.size() > 1 && wrap > 0) continue;
                    // Spaces are added without asking fits: they may pass the wrap width and are
                    // trimmed when the line ends. The test above also drops spaces that follow a
                    // written newline, so indentation is lost there while wrapping is on.
                    lines.back().Measure(font);
                    add(Piece{Piece::Kind::Space, std::move(token), font, colour, nullptr, w, 0});
                    continue;
                }
                if (!fits(w)) breakLine();
                lines.back().Measure(font);
                add(Piece{Piece::Kind::Text, std::move(token), font, colour, nullptr, w, 0});
            }
        }
        lines.back().TrimTrailingSpaces();
        if (lines.back().Skip == 0) lines.back().Measure(lastFont);
        return true;
    };
    const int boxHeight = static_cast<int>(std::floor(request.BoxHeight + 0.5f));
    // Needs a positive wrap, which the check of fitting ensures. A box height of 0 or less sets no
    // limit on the height.
    auto inBox = [&] {
        int height = 0;
        for (const Line& line : lines) {
            if (line.Width > wrap) return false;
            height += line.Height();
        }
        return boxHeight <= 0 || height <= boxHeight;
    };

    if (!layOut(1.0f)) return nullptr;
    const bool fitting = request.MinSize > 0.0f && wrap > 0;
    if (fitting && !inBox()) {
        // The largest whole pixel size that fits, down to the floor: sizes are searched, not stepped, since a
        // layout measures every word.
        const int largest = static_cast<int>(std::lround(request.BaseSize * request.PixelsPerUnit));
        // A minimum above the base size is brought down to it, so fitting never enlarges the text.
        const int floor = std::max(
            1, static_cast<int>(std::lround(std::min(request.MinSize, request.BaseSize) * request.PixelsPerUnit)));
        // Turns a whole pixel size of the base text into the factor layOut takes. Runs of other
        // sizes shrink in proportion.
        auto scaleOf = [&](int px) { return static_cast<float>(px) / (request.BaseSize * request.PixelsPerUnit); };
        // The full size has failed already, so the search starts one pixel below it. From 10 to
        // 19, where 15 is the largest that fits, it tries 14, 17, 15 and 16. A size that fits is
        // taken to mean that smaller ones do too.
        int low = floor;
        int high = largest - 1;
        int best = 0;
        while (low <= high) {
            const int mid = (low + high) / 2;
            if (!layOut(scaleOf(mid))) return nullptr;
            if (inBox()) {
                best = mid;
                low = mid + 1;
            } else {
                high = mid - 1;
            }
        }
        // The lines still hold the last size tried, which need not be the best one, so the chosen
        // size is laid out again. When none fitted, the floor is used and may overflow.
        if (!layOut(scaleOf(best > 0 ? best : floor))) return nullptr;
        if (best == 0 && request.Ellipsis) Ellipsize(lines, wrap, boxHeight);
    }

    int width = 0;
    int height = 0;
    bool anything = false;
    for (const Line& line : lines) {
        width = std::max(width, line.Width);
        height += line.Height();
        anything = anything || line.HasWord;
    }
    if (!anything || width <= 0 || height <= 0) return nullptr;

    // InkOf and Faded rely on this format: 32 bits a pixel with alpha in the top byte.
    SurfacePtr block(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!block) return nullptr;
    SDL_FillRect(block.get(), nullptr, 0);
    // Counts halves of the room left over: for a line of 60 in a block of 100, the start is 0, 20
    // or 40.
    const int shift = request.Alignment == Align::Left ? 0 : (request.Alignment == Align::Center ? 1 : 2);
    int top = 0;
    for (const Line& line : lines) {
        int x = (width - line.Width) * shift / 2;
        // Pieces of different fonts are placed by their own ascent from this shared baseline, so
        // their letters stand level.
        const int baseline = top + line.Ascent;
        for (size_t p = 0; p < line.Pieces.size();) {
            const Piece& piece = line.Pieces[p];
            if (piece.Kind == Piece::Kind::Sprite) {
                SDL_Rect at{x, baseline - TTF_FontAscent(piece.Font), piece.Width, piece.Height};
                if (SDL_Surface* picture = sprites.InlineRaster(*piece.Picture, piece.Width, piece.Height)) {
                    // Copies the picture's alpha as it is instead of blending it into the clear
                    // block. The surface belongs to the sprite cache, so it is not freed here.
                    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
                    // The raster can differ in size from the space reserved for it, so it is
                    // centred there.
                    at.x += (piece.Width - picture->w) / 2;
                    at.y += (piece.Height - picture->h) / 2;
                    SDL_BlitSurface(picture, nullptr, block.get(), &at);
                } else {
                    const Color c = SpriteCache::Placeholder(*piece.Picture);
                    SDL_FillRect(block.get(), &at,
                                 SDL_MapRGBA(block->format, Channel(c.r), Channel(c.g), Channel(c.b), 255));
                }
                x += piece.Width;
                ++p;
                continue;
            }
            // Neighbouring text of one style goes to the font in one piece, for its kerning.
            std::string merged = piece.Text;
            int advance = piece.Width;
            size_t q = p + 1;
            for (; q < line.Pieces.size(); ++q) {
                const Piece& next = line.Pieces[q];
                if (next.Kind == Piece::Kind::Sprite || next.Font != piece.Font ||
                    std::memcmp(&next.Colour, &piece.Colour, sizeof(SDL_Color)) != 0)
                    break;
                merged += next.Text;
                advance += next.Width;
            }
            if (SurfacePtr glyphs{TTF_RenderUTF8_Blended(piece.Font, merged.c_str(), piece.Colour)}) {
                // Straight copies: the pieces do not overlap, and blending onto the clear block would darken the edges.
                SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_NONE);
                SDL_Rect at{x, baseline - TTF_FontAscent(piece.Font), glyphs->w, glyphs->h};
                SDL_BlitSurface(glyphs.get(), nullptr, block.get(), &at);
            }
            // Moves by the widths measured in the layout, not by the width of the rendered glyphs,
            // so the line ends where its alignment assumed. Text that failed to render leaves a
            // gap.
            x += advance;
            p = q;
        }
        top += line.Height();
    }
    return block;
}

// Returns the owner's block, laying it out again only when the request differs from the stored
// one. The block is empty when there is nothing to show. The texture stays the cache's, and a
// later change, Evict or Clear can end it.
TextCache::Block TextCache::Get(const Request& request, int64_t frame) {
    if (!request.Text || request.Text->empty() || !fontUsable) return {};
    // Sizes are compared in quarter pixels, so tiny changes of scale keep the texture: 20.0 and
    // 20.1 both give 80, while 20.2 gives 81.
    const int quarterPixels = static_cast<int>(std::lround(request.BaseSize * request.PixelsPerUnit * 4.0f));
    if (quarterPixels <= 0) return {};
    const uint32_t rgb = Rgb(request.BaseColor);
    const int wrap = static_cast<int>(std::lround(request.WrapWidth));
    const int fitMin = static_cast<int>(std::lround(request.MinSize * request.PixelsPerUnit * 4.0f));
    // The box height matters only when text is fitted, so without fitting it is stored as 0 and
    // its changes cause no new layout.
    const int fitHeight = fitMin > 0 ? static_cast<int>(std::lround(request.BoxHeight)) : 0;
    Entry& entry = entries[request.Owner];
    entry.LastUsed = frame;
    // A width of -1 records a layout that gave no texture, so an unchanged request is not laid out
    // again in every frame.
    const bool laidOut = entry.Texture || entry.Width < 0;
    // What SpriteAt returns is not compared, so a swapped inline picture shows up only when the
    // revision or another compared value changes. The text comes last, as the costliest
    // comparison.
    if (laidOut && entry.Revision == request.Revision && entry.QuarterPixels == quarterPixels && entry.Rgb == rgb &&
        entry.Wrap == wrap && entry.FitMin == fitMin && entry.FitHeight == fitHeight &&
        entry.Ellipsis == request.Ellipsis && entry.Alignment == request.Alignment && entry.Text == *request.Text) {
        if (!entry.Texture) return {};
        return BlockOf(entry);
    }

    entry.Text = *request.Text;
    entry.Revision = request.Revision;
    entry.QuarterPixels = quarterPixels;
    entry.Rgb = rgb;
    entry.Wrap = wrap;
    entry.FitMin = fitMin;
    entry.FitHeight = fitHeight;
    entry.Ellipsis = request.Ellipsis;
    entry.Alignment = request.Alignment;
    entry.Texture.reset();
    entry.Pixels.reset();
    entry.Faded.reset();
    entry.FadedAlpha = 0;
    entry.Width = -1;  // laid out, nothing to show
    entry.Height = 0;
    SurfacePtr block = Layout(request);
    if (!block) return {};
    entry.Ink = InkOf(block.get());
    // A view into the block's own memory, without a copy: it starts at the ink's first pixel, four
    // bytes each, and keeps the block's pitch. The block must therefore outlive it.
    SurfacePtr ink(SDL_CreateRGBSurfaceWithFormatFrom(
        static_cast<uint8_t*>(block->pixels) + static_cast<ptrdiff_t>(entry.Ink.y) * block->pitch + entry.Ink.x * 4,
        entry.Ink.w, entry.Ink.h, 32, block->pitch, SDL_PIXELFORMAT_ARGB8888));
    if (!ink) return {};
    // Readable on the software renderer, whose copies of it are then blended by hand.
    entry.Texture.reset(SdlDetail::TextureOf(renderer, ink.get(), SoftwareRenderer(renderer)));
    if (SoftwareRenderer(renderer)) entry.Pixels.reset(SDL_DuplicateSurface(ink.get()));
    SdlDetail::GiveSerial(entry.Texture.get());
    if (!entry.Texture) return {};
    SDL_SetTextureBlendMode(entry.Texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(entry.Texture.get(),
                            SoftwareRenderer(renderer) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    // The size of the whole block, though the texture covers just its ink. Set after the texture
    // exists, so a failure above leaves the -1 in place.
    entry.Width = block->w;
    entry.Height = block->h;
    return BlockOf(entry);
}

// Gives both the full size, for aligning the text, and the ink rectangle, which says where in it
// the texture belongs.
TextCache::Block TextCache::BlockOf(const Entry& e) {
    return {e.Texture.get(), e.Width, e.Height, e.Ink.x, e.Ink.y, e.Ink.w, e.Ink.h};
}

SDL_Rect TextCache::InkOf(const SDL_Surface* block) {
    // The smallest rectangle holding every pixel that is not fully clear (all of it when there is none).
    int x0 = block->w, y0 = block->h, x1 = 0, y1 = 0;
    for (int y = 0; y < block->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(block->pixels) +
                                                            static_cast<ptrdiff_t>(y) * block->pitch);
        for (int x = 0; x < block->w; ++x)
            if (row[x] >> 24) {
                // The right and bottom edges are exclusive: ink in columns 3 to 9 gives x0 = 3 and
                // x1 = 10, a width of 7.
                x0 = std::min(x0, x);
                x1 = std::max(x1, x + 1);
                y0 = std::min(y0, y);
                y1 = y + 1;
            }
    }
    if (x1 <= x0 || y1 <= y0) return {0, 0, block->w, block->h};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The owner's texture with alpha multiplied into its pixels. Null without an entry or without kept
// pixels, as on renderers that are not software ones. Each owner has one such texture, rewritten
// when another alpha is asked for, so an earlier result changes with it.
SDL_Texture* TextCache::Faded(const void* owner, uint8_t alpha) {
    const auto it = entries.find(owner);
    if (it == entries.end() || !it->second.Texture || !it->second.Pixels) return nullptr;
    Entry& e = it->second;
    if (e.Faded && e.FadedAlpha == alpha) return e.Faded.get();
    const SDL_Surface* src = e.Pixels.get();
    if (!e.Faded) {
        e.Faded.reset(
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, src->w, src->h));
        if (!e.Faded) return nullptr;
        SDL_SetTextureBlendMode(e.Faded.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(e.Faded.get(), SDL_ScaleModeNearest);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(e.Faded.get(), nullptr, &pixels, &pitch) != 0) return nullptr;
    const uint32_t a = alpha;
    for (int y = 0; y < src->h; ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) +
                                                           static_cast<ptrdiff_t>(y) * src->pitch);
        // The locked texture has its own pitch, which may differ from the surface's, so each side
        // finds its rows by its own.
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
        for (int x = 0; x < src->w; ++x) {
            const uint32_t p = in[x];
            // The colour stays as it is; adding 127 rounds the division to the nearest value. A
            // pixel alpha of 200 at 128 gives 25727 / 255 = 100, and 255 gives the asked alpha
            // exactly.
            out[x] = (p & 0x00FFFFFFu) | ((((p >> 24) * a + 127u) / 255u) << 24);
        }
    }
    SDL_UnlockTexture(e.Faded.get());
    e.FadedAlpha = alpha;
    return e.Faded.get();
}

// Does not count as a use: LastUsed stays, so an entry that is only peeked at can still be
// evicted.
TextCache::Block TextCache::Peek(const void* owner) const {
    const auto it = entries.find(owner);
    if (it == entries.end() || !it->second.Texture) return {};
    return BlockOf(it->second);
}

void TextCache::Evict(int64_t oldestKept) {
    // An entry last used in exactly the frame oldestKept stays.
    std::erase_if(entries, [oldestKept](const auto& e) { return e.second.LastUsed < oldestKept; });
}

void TextCache::Clear() {
    // The opened fonts are kept, so laying the texts out again does not read the font files anew.
    entries.clear();
}

size_t TextCache::BytesOf(const Entry& e) {
    if (!e.Texture) return 0;
    // The texture, the kept pixels and the faded texture all have the size of the ink, so each one
    // present counts the same.
    const int copies = 1 + (e.Pixels ? 1 : 0) + (e.Faded ? 1 : 0);
    return copies * TextureBudget::BytesOf(e.Ink.w, e.Ink.h);
}

void TextCache::Uses(std::vector<TextureBudget::Use>& out) const {
    // Entries without a texture are listed too, with 0 bytes.
    for (const auto& [owner, e] : entries) out.push_back({e.LastUsed, BytesOf(e)});
}

size_t TextCache::Bytes(int64_t before) const {
    size_t bytes = 0;
    for (const auto& [owner, e] : entries)
        if (e.LastUsed < before) bytes += BytesOf(e);
    return bytes;
}

}  // namespace Engine
