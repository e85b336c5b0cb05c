#pragma once

namespace engine {
class Container;
class Node;
class Scene;
}  // namespace engine

namespace map {

class MapHudController;

/// The node layer of everything in the Map scene: only the map's camera draws it, so the popups'
/// camera leaves it out.
inline constexpr int kMapLayer = 7;

/// Binds the map's services. What they need of features built beside the map (the level popup,
/// the bonus boxes, the chapter reward, the energy counter) is taken when it is bound and left out
/// when it is not.
void MapInstaller(engine::Container& services);

/// Adds the map's popups (the HUD, the chapter move's portal, the comics) under the popup root.
void AddMapPopups(engine::Node& popupRoot, engine::Container& services);

/// Fills the Map scene: its camera and the scroll content that the map controller builds pages
/// into.
void BuildMapScene(engine::Scene& scene, engine::Container& services);

/// Lets taps reach the map's content only while the HUD shows the map's own screen: over the
/// camp, the shop or the PVP screens a tap that misses their controls must not reach a level
/// button or a door beneath. Follows the HUD for as long as `content` lives.
void PassTapsOnlyOnTheMapScreen(engine::Node& content, MapHudController& hud);

}  // namespace map
