#pragma once
// Work of the start that needs nothing from the window, done on a second thread while the
// toolkit connects to the display and the window is built (Linux; on Windows both calls do
// nothing):
// - loading the font configuration (fontconfig's XML files and its font caches), the largest
//   single step of the window's first text;
// - then mapping in the heap memory the window will be built in (see reserve_heap in the
//   source), so the window's thread does not stop at the first touch of each fresh page;
// - then loading the toolkit's image plugins, which its style's first paint loads all of
//   (it guesses the format of its own pictures by asking each plugin).

namespace orvelin::app {

// Starts the work in the background; a second call waits for the first.
void start_warm_up();

// Waits until the font configuration is loaded. Call before any widget shows text.
void finish_font_warm_up();

}  // namespace orvelin::app
