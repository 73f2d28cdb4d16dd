/* The yardstick for the web build's frame work: an SDL program built with the same toolchain and SDL that
 * only clears and presents a canvas of the same size, timing its frame callback the same way. */
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

static SDL_Renderer* renderer;
static int frame;

static void Frame(void) {
    const double start = emscripten_get_now();
    SDL_SetRenderDrawColor(renderer, 30, 24, 64, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    const double spent = emscripten_get_now() - start;
    ++frame;
    EM_ASM({ (window.emptyFrameStats = window.emptyFrameStats || []).push($0); }, spent);
}

int main(void) {
    const int width = EM_ASM_INT({ return Math.round(window.innerWidth * window.devicePixelRatio); });
    const int height = EM_ASM_INT({ return Math.round(window.innerHeight * window.devicePixelRatio); });
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("empty frame", 0, 0, width, height, 0);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    EM_ASM({
        const c = Module.canvas;
        c.style.width = window.innerWidth + 'px';
        c.style.height = window.innerHeight + 'px';
    });
    emscripten_set_main_loop(Frame, 0, 1);
    return 0;
}
