#pragma once
// What the page's scripts (and the browser test) may ask the running game, by name, answered as
// JSON text: where a widget or an advert's close button is, a stored setting, the scene, the
// player's shots in flight.
#include <string>

namespace ms::app {

class Session;

// The session the answers come from; null when there is none (before the start, after the end).
void setProbeSession(Session* session);

// "widget NAME": the first pressable widget of that object name, as {"x","y","w","h"} in the
// page's CSS pixels from the canvas's top left; "advert": the close button of the advert on
// screen, the same way; "hit X Y": the name of the widget a press there lands on; "setting KEY":
// the stored value; "scene": the active scene's name; "shots": the player's bullets in flight.
// null when there is no answer; {"error": ...} for a question it does not know.
std::string probe(const std::string& question);

}  // namespace ms::app
