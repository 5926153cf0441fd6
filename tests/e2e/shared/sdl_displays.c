/* The displays SDL sees on the current display server: one line per display, "X Y W H", its
 * bounds in SDL's coordinates, then its current mode's size "W H" (on a scaled Wayland output the
 * bounds are in logical units and the mode may be larger). The end-to-end scripts use it to prove
 * that a test display has the monitors they were asked for, independently of the saver.
 *
 *   sdl_displays
 */
#include <SDL.h>
#include <stdio.h>

int main(void) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "sdl_displays: %s\n", SDL_GetError());
    return 1;
  }
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds;
    SDL_DisplayMode mode;
    if (SDL_GetDisplayBounds(i, &bounds) != 0 || SDL_GetCurrentDisplayMode(i, &mode) != 0) {
      fprintf(stderr, "sdl_displays: display %d: %s\n", i, SDL_GetError());
      SDL_Quit();
      return 1;
    }
    printf("%d %d %d %d %d %d\n", bounds.x, bounds.y, bounds.w, bounds.h, mode.w, mode.h);
  }
  SDL_Quit();
  return count > 0 ? 0 : 1;
}
