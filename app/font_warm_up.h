#pragma once
// Loading the font configuration (fontconfig's XML files and its font caches) is the largest
// single step of the window's first text on Linux, and it needs nothing from the toolkit. It
// runs on a second thread while the toolkit connects to the display; the window's first text
// then finds it done. Elsewhere (Windows) both calls do nothing.

namespace orvelin::app {

// Starts loading the font configuration in the background; a second call waits for the first.
void start_font_warm_up();

// Waits until the font configuration is loaded. Call before any widget shows text.
void finish_font_warm_up();

}  // namespace orvelin::app
