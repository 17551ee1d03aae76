// The peer of korvane's start-up in bench_startup: a trivial SDL2 program
// that starts SDL's video, opens a window of the same size, and ends.
#include <SDL.h>

int main() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("peer", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 480, 0);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return window ? 0 : 1;
}
