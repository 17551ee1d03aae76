// The peer of korvane's start-up in bench_startup: a trivial SDL2 program
// that starts SDL's video and opens a window of the same size. Alone it
// ends at once; with --until-closed it presents one cleared frame in the
// window and waits until the window is closed, as korvane's window does.
#include <SDL.h>

#include <cstring>

int main(int argc, char** argv) {
    const bool until_closed = argc > 1 && std::strcmp(argv[1], "--until-closed") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("peer", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 480, 0);
    if (window && until_closed) {
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
        if (renderer) {
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
        }
        SDL_Event e;
        while (SDL_WaitEvent(&e) && e.type != SDL_QUIT) {}
        if (renderer) SDL_DestroyRenderer(renderer);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return window ? 0 : 1;
}
