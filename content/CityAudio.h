#pragma once

namespace zn {
class GameObject;
}

namespace zn::content {

/// Puts the city's sound front (music player, interface one-shots, siren, typing, radio) on
/// `managers`, with its sources and the sound bank's clips.
void BuildCityAudio(GameObject& managers);

}  // namespace zn::content
