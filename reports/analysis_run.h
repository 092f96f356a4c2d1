#pragma once
// The analysis run: the command behind both analysis buttons.

#include "common/settings.h"
#include "common/window.h"

namespace orvelin::reports {

// Both analysis buttons: the data check (its box, when it finds something, may end the command
// with nothing written), then totals, charts, ranking + cards, audit; progress 0/35/70/100;
// the closing box; then the window is closed.
void analiz_merkezi_komuta(Window& w, const Settings& settings);

}  // namespace orvelin::reports
