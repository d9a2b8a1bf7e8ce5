/* The floor of the start-up measure: the least an SDL game can do before its first picture.
 * Opens a 1280x720 window with the same OpenGL context as Volarix (3.3 core, double
 * buffered, 24-bit depth), clears it once to a colour that is not black, presents it, and
 * waits to be ended. bench/peers times it exactly as it times the games.
 *
 *   floor        (cc -O2 floor.c $(pkg-config --cflags --libs sdl2))
 */
#include <SDL.h>
#include <stdio.h>

typedef void (*ClearColorFn)(float, float, float, float);
typedef void (*ClearFn)(unsigned);

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
  SDL_GLContext c = w ? SDL_GL_CreateContext(w) : NULL;
  if (!c) {
    fprintf(stderr, "floor: %s\n", SDL_GetError());
    return 1;
  }
  ClearColorFn clearColor = (ClearColorFn)SDL_GL_GetProcAddress("glClearColor");
  ClearFn clear = (ClearFn)SDL_GL_GetProcAddress("glClear");
  clearColor(0.45f, 0.7f, 0.95f, 1.0f);
  clear(0x00004000u | 0x00000100u); /* colour and depth */
  SDL_GL_SwapWindow(w);
  for (;;) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) {
        SDL_Quit();
        return 0;
      }
    SDL_Delay(10);
  }
}
