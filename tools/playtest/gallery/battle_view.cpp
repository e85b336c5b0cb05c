// Boards with every family of board views, set up from drawn levels as a battle sets them up.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "battle/setup/initialize_controller.h"
#include "battle_view/background_view.h"
#include "battle_view/bosses/boss_views.h"
#include "battle_view/bullet.h"
#include "battle_view/combo_banner.h"
#include "battle_view/elements/special_element_views.h"
#include "battle_view/enemy_views.h"
#include "battle_view/hp_bar_view.h"
#include "battle_view/view_catalog.h"
#include "battle_view/view_pool.h"
#include "battle_view/void_view.h"
#include "battle_view/zones/zone_views.h"
#include "core/event_aggregator.h"
#include "core/popups/popup_manager.h"
#include "driver.h"
#include "engine/app.h"
#include "engine/camera.h"
#include "engine/container.h"
#include "engine/node_tweens.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "gallery/to_the_map.h"
#include "level/constants/action_stage_constants.h"
#include "level/economy/economy_reader.h"
#include "level/elements/board_services.h"
#include "level/file/level_reader.h"
#include "level/file/level_text.h"
#include "level/model/level_model.h"
#include "level/tiles/tile.h"

namespace playtest {
namespace {

// Half the height that the camera shows, in cells: 14.5 cells in all, which leaves 5.5 around a
// board of nine rows.
constexpr float kCameraHalfHeight = 7.25f;
/// The gallery takes its picture a second after an entry is shown; effects start just before.
constexpr double kBeforeShotSeconds = 0.85;

/// The economy files of the built content, read once each.
class ContentEconomy : public level::IEconomySource {
 public:
  // Answers from the cache first, then from economy/<typeName>.json under the resources' root. The
  // result is null when there are no resources or no such file.
  std::shared_ptr<const level::AbstractEconomy> GetEconomyRecord(
      std::string_view typeName) override {
    // The map is keyed by std::string and has no lookup by string_view, so the name is copied once
    // and also serves for the file's path.
    const std::string name(typeName);
    // Tests whether the name is present, not whether its record is set, so a cached null is
    // returned here too.
    if (auto found = _records.find(name); found != _records.end()) return found->second;
    std::shared_ptr<const level::AbstractEconomy> record;
    if (engine::Resources* resources = engine::Resources::Latest()) {
      std::ifstream file(resources->Root() / "economy" / (name + ".json"));
      if (file) {
        std::stringstream text;
        text << file.rdbuf();
        record = level::ReadEconomy(name, text.str());
      }
    }
    // A null is stored as well: a name without a file is looked for on disk once, and a file that
    // appears later is not noticed by this object.
    return _records[name] = record;
  }

 private:
  // Type name to record; null marks a name that was looked for and not found.
  std::map<std::string, std::shared_ptr<const level::AbstractEconomy>> _records;
};

/// A board in a scene of its own: the level, its views and what they need, for as long as the
/// scene lives.
class GalleryBoard : public engine::Node {
 public:
  // The scope is set up in the initializer list, so the board's services are in place before the
  // body reads the level and builds its views. The body's order matters too: model, camera and
  // background, field, pool, templates, then the battle's own set-up.
  GalleryBoard(Driver& driver, std::string_view levelText)
      : engine::Node("GalleryBoard"),
        _scope(level::BoardServices{
            .Bus = &_bus,
            .Economy = &_economy,
            .UserUnits = driver.GetGame().Services().TryResolve<level::IUserUnitsDataProvider>()}) {
    // The drawn text is compiled to the level JSON and then read by the level file reader, so a
    // drawn board takes the same form as a level from a file. Only the first level is used;
    // Level() writes just one.
    const auto levels = level::LevelTextCompiler::Compile(levelText, "gallery.txt");
    _model = level::LevelFileReader::Read(levels.at(0).Json, "gallery.txt");
    // Cells are one unit apart with their middles on whole numbers from 0, hence the minus one: a
    // board of 7 by 9 has its centre at (3, 4). Dividing by a float keeps the half for an even
    // size.
    const glm::vec2 centre((_model->GWidth() - 1) / 2.0f, (_model->GHeight() - 1) / 2.0f);
    auto& camera = AddChild<engine::Camera>("MainCamera");
    camera.SetTag("MainCamera");
    // Rows count upwards from the bottom, so y must grow upwards as well for row 8 to be drawn at
    // the top.
    camera.SetYUp(true);
    camera.SetOrthographicSize(kCameraHalfHeight);
    camera.SetClearColor(engine::Color::FromHex(0x7CC4EE));
    // As in a level, the camera stands above the middle of the cells, and the background's field
    // (the board's frame, which also bounds what the board shows) goes back down onto them.
    camera.SetPosition(centre + glm::vec2(level::ActionStageConstants::CameraOffset));
    auto background = battle_view::MakeBackgroundView();
    // The camera takes ownership of the background and the reference stays good, since the node
    // itself does not move. The cast gives back the type that the adopting call returns as a plain
    // node.
    auto& back = static_cast<battle_view::BackgroundView&>(camera.Adopt(std::move(background)));
    back.Init(_model->GWidth(), _model->GHeight());
    // The model only points at the background; the camera owns it.
    _model->BackgroundView = &back;
    _field = &AddChild("Field");
    // The pool is built on the Field node, so it must not outlive that node; the destructor sees
    // to it.
    _pool = std::make_unique<battle_view::ViewPool>(*_field);
    // The templates must be registered before Initialize, whose set-up needs the pool to make the
    // views of the cells.
    battle_view::RegisterBoardViews(*_pool);
    battle::InitializeController::Initialize(*_model, 1, 7);
  }
  // Drops the pool while the Field node, the model and the bus all still exist. The child nodes go
  // later, with the Node base, after the members of this class.
  ~GalleryBoard() override { _pool.reset(); }

  level::LevelModel& Model() { return *_model; }
  template <class T>
  T* ViewAt(int column, int row) {
    // Takes column then row, like the x and y of a position, while the model's lookup wants row
    // first: ViewAt(2, 7) asks for GetGeneralTile(7, 2). A cell off the board or without an item
    // gives null.
    const level::Tile* tile = _model->GetGeneralTile(row, column);
    return tile && tile->CurrentItem ? _model->GetView<T>(tile->CurrentItem->ElementID()) : nullptr;
  }
  /// A zone view on the floor of that cell, as the rules add one during play.
  template <class T>
  T* AddFloorOverlay(int column, int row, std::string_view name) {
    // The cell must be one of the board's and have a floor view, since the overlay hangs on that
    // view.
    const level::Tile* tile = _model->GetGeneralTile(row, column);
    auto* floor = _model->GetTileView<battle_view::TileView>(tile->TileID());
    // The overlay is asked for by its full template path, so callers pass the bare name, such as
    // "Conveyor", and the Zone folder is added here.
    auto* view = static_cast<battle_view::IEffectable*>(floor)->GetOrCreateOverlayView<T>(
        battle_view::TemplatePath("Zone", name));
    if (view) {
      // The view is told its cell before Initialize, so that the cell is known to it by then.
      view->SetMapIndex(tile->IndexInMatrix);
      view->Initialize({});
    }
    // Null when no overlay of that type came back; the callers then leave the cell as it is.
    return view;
  }
  template <class T>
  T* ZoneAt(int column, int row, std::string_view name) {
    // Finds a zone that the level's own set-up laid and makes none. Unlike AddFloorOverlay it
    // passes the bare name, not a template path.
    const level::Tile* tile = _model->GetGeneralTile(row, column);
    auto* floor = _model->GetTileView<battle_view::TileView>(tile->TileID());
    return floor ? static_cast<battle_view::IEffectable*>(floor)->GetOverlayView<T>(name) : nullptr;
  }

 private:
  // The scope below holds the addresses of the bus and the economy. Members are destroyed in
  // reverse order, so declaring these two first keeps them alive until the scope has ended.
  core::EventAggregator _bus;
  ContentEconomy _economy;
  level::BoardServicesScope _scope;
  // Declared after the scope, so the model is destroyed while the board services are still in
  // place.
  std::unique_ptr<level::LevelModel> _model;
  // Not owned here: the node is a child of this board and is freed with the other children.
  engine::Node* _field = nullptr;
  // Declared last so that it would also be destroyed first; the destructor makes that order
  // explicit.
  std::unique_ptr<battle_view::ViewPool> _pool;
};

// Puts the board in a scene added beside the game's own and returns a reference that the scene
// owns. The text is read only during construction, so a temporary string from Level() may be
// passed.
GalleryBoard& ShowBoard(Driver& driver, std::string_view levelText) {
  // The first level's lesson, under way at this start, would dim the board: it is played first.
  ToTheFirstBoard(driver);
  // A loading popup left from the start would lie over the new scene and hide the board.
  if (auto* popups = driver.GetGame().Services().TryResolve<core::PopupManager>()) {
    popups->HidePopupByType(core::PopupType::Loading);
  }
  engine::Scene& scene = driver.GetGame().GetApp().Scenes().AddLoaded("GalleryBoard");
  return scene.Root().AddChild<GalleryBoard>(driver, levelText);
}

// The letters that the boards below use besides the plain colours R, G, B and Y. An item letter
// stands alone in its cell; a zone or overlay letter follows the cell's colour, as in Gs or Rb. M
// and a share a big_id because their cells form one enemy. This text must come first in a level,
// as it opens the chapter.
constexpr std::string_view kLegend = R"(chapter 0
legend g item {"unit_id": 2, "tier": 1}
legend h item {"unit_id": 18}
legend d item {"unit_id": 13, "shield": true}
legend o item {"unit_id": 10, "releaseType": 0, "tier": 3}
legend f item {"unit_id": 9}
legend l item {"unit_id": 8}
legend k item {"unit_id": 17}
legend s zone {"id": 1}
legend p zone {"id": 5}
legend i zone {"id": 6, "tid": 1}
legend e zone {"id": 7, "tid": 1}
legend w zone {"id": 13}
legend M item {"unit_id": 100, "big_id": 1}
legend a item {"unit_id": 6, "big_id": 1}
legend b overlay {"id": 1, "tier": 1, "color_id": 2}
legend x overlay {"id": 1, "tier": 1}
legend t overlay {"id": 2, "tier": 2}
)";

// Joins the legend, a fixed level header and the body, in that order. The body comes after the
// mission line, so it may start with lines of its own, such as barricade, powertiles or more
// legends, before its block from board to end. The header is the same for all the boards, as the
// pictures do not depend on moves or stars.
std::string Level(std::string_view body) {
  return std::string(kLegend) +
         "level 1\nmoves 20\nstars 100 200 300\nchances R G B Y\n"
         "mission KillAllEnemies global\n" +
         std::string(body);
}

// A chapter board as it starts: units, guardians, boxes and traps, walls, a gap and spawns.
const GalleryRegistrar kBoard{"board", [](Driver& driver) {
                                // The first line drawn is row 8 and the last is row 0, so the
                                // spawns marked s lie along the bottom. The two gap cells are in
                                // column 3, rows 5 and 4.
                                ShowBoard(driver, Level("barricade 3 6 3 7 tier=2\n"
                                                        "board\n"
                                                        "#   #   G   B   Y   #   #\n"
                                                        "Y   g   G   R   Y   g   R\n"
                                                        "B   Y   Rb  B   Gt  Y   R\n"
                                                        "R   G   B   _   R   G   B\n"
                                                        "G   B   Y   _   G   B   Y\n"
                                                        "Y   R   Gt  B   Yb  R   G\n"
                                                        "G   G   Y   G   R   B   Y\n"
                                                        "R   G   B   Y   R   G   B\n"
                                                        "Gs  Bs  Ys  Rs  Gs  Bs  Ys\n"
                                                        "end\n"));
                              }};

// Every enemy and special element, each hit once so that its bar shows.
const GalleryRegistrar kElements{
    "board_elements", [](Driver& driver) {
      // The elements to compare stand in the second line drawn, which is row 7: the loop below
      // goes along that row.
      GalleryBoard& board = ShowBoard(driver, Level("board\n"
                                                    "R   G   B   Y   R   G   B\n"
                                                    "g   h   d   o   f   l   k\n"
                                                    "G   B   Y   R   G   B   Y\n"
                                                    "Y   R   k   G   B   Rx  G\n"
                                                    "B   Y   R   B   Y   R   B\n"
                                                    "G   B   Y   R   G   B   Y\n"
                                                    "R   G   B   Y   R   G   R\n"
                                                    "B   R   G   B   Y   R   G\n"
                                                    "Gs  Bs  Ys  Rs  Gs  Bs  Ys\n"
                                                    "end\n"));
      // One value per column of row 7, the health left after the hit. The value for column 4 is
      // not used, since that column is skipped; column 3 takes 2, which is no fraction like the
      // others.
      const float health[] = {0.75f, 0.5f, 0.9f, 2, 0, 0.4f, 0.3f};
      for (int column = 0; column < 7; ++column) {
        if (column == 4) continue;  // the barrel is a unit
        if (auto* enemy = board.ViewAt<battle_view::IDamageable>(column, 7)) {
          // The flag is true for column 1 alone, so one hit of the row differs from the rest.
          enemy->GetDamage(health[column], 5, column == 1, nullptr);
        }
      }
    }};

/// A belt along row 1 that turns up at its end, as the belt set-up lays it, and a booster's offer
/// around a centre cell.
void ShowBeltAndOffer(GalleryBoard& board) {
  using Direction = level::Direction;
  // The pieces are listed in the direction of travel, and each one's Previous repeats the Next of
  // the piece before it. None marks the two open ends. A piece added or moved must keep this
  // chain, or the belt's drawing will not join up.
  const struct {
    int Column, Row;
    Direction Previous, Next;
  } kBelt[] = {{2, 1, Direction::None, Direction::Right},
               {3, 1, Direction::Right, Direction::Right},
               {4, 1, Direction::Right, Direction::Right},
               {5, 1, Direction::Right, Direction::Up},
               {5, 2, Direction::Up, Direction::None}};
  for (const auto& piece : kBelt) {
    if (auto* belt = board.AddFloorOverlay<battle_view::ConveyorZoneView>(piece.Column, piece.Row,
                                                                          "Conveyor")) {
      belt->SetConveyorDirection(piece.Next);
      // The background needs both directions to fit its neighbours: the piece at (5, 1) is entered
      // going Right and left going Up, which makes it the corner.
      belt->UpdateBackground(piece.Previous, piece.Next);
    }
  }
  // A cross around (5, 5): the middle has a template of its own and the four cells that touch it
  // share another.
  for (auto [column, row, name] :
       {std::tuple{5, 5, "LeaderCrossHighlightCentral"}, std::tuple{4, 5, "LeaderCrossHighlight"},
        std::tuple{6, 5, "LeaderCrossHighlight"}, std::tuple{5, 4, "LeaderCrossHighlight"},
        std::tuple{5, 6, "LeaderCrossHighlight"}}) {
    if (auto* cell = board.AddFloorOverlay<battle_view::HighlightZoneView>(column, row, name)) {
      cell->SetEffectLevel(1);
    }
  }
}

// Zones: a patrol path, a portal pair, power tiles, a belt and a booster's highlight.
const GalleryRegistrar kZones{
    "board_zones", [](Driver& driver) {
      // The patrol path p runs along row 7 through columns 0 to 5, then goes down column 6 in rows
      // 6 and 5. The portal's two ends, e at (1, 5) and i at (1, 2), belong together through their
      // equal tid. The two w cells match the max=2 of the powertiles line.
      GalleryBoard& board = ShowBoard(driver, Level("powertiles max=2 damage=50\n"
                                                    "board\n"
                                                    "R   G   B   Y   R   G   B\n"
                                                    "Gp  Bp  Yp  Rp  Gp  Bp  Y\n"
                                                    "R   G   B   Y   R   G   Rp\n"
                                                    "Y   Re  G   B   Y   R   Gp\n"
                                                    "B   Y   R   Bw  Y   R   B\n"
                                                    "G   B   Y   R   Gw  B   Y\n"
                                                    "R   Gi  B   Y   R   G   R\n"
                                                    "B   R   G   B   Y   R   G\n"
                                                    "Gs  Bs  Ys  Rs  Gs  Bs  Ys\n"
                                                    "end\n"));
      // Any cell of the path would have a floor to ask; (2, 7) lies well inside it. Half the
      // health is left after the hit, so the patrol's bar shows.
      if (auto* patrol = board.ZoneAt<battle_view::PatrolZoneView>(2, 7, "PatrolZone")) {
        patrol->GetDamage(0.5f, 4, false, nullptr);
      }
      // The legend has no letters for these overlays, so they are laid by hand once the board is
      // up.
      ShowBeltAndOffer(board);
    }};

/// Runs `action` just before the gallery's picture is taken, a second after the entry is shown.
template <class F>
void JustBeforeTheShot(GalleryBoard& board, F action) {
  // The call comes at 0.85 s and the picture at about 1 s, so an effect started in the action is
  // seen roughly 0.15 s old. Started at once instead, a short effect would be over by then.
  engine::DelayedCall(board, kBeforeShotSeconds, action);
}

// Health at a glance: bars at several values, a shielded shielder, a boss over four cells, and
// the numbers of the hits still in the air.
const GalleryRegistrar kBars{
    "board_bars", [](Driver& driver) {
      // The boss covers columns 3 and 4 of rows 5 and 4. Its M cell at (3, 4) is the one to ask
      // for its view; the three a cells are its body.
      GalleryBoard& board = ShowBoard(driver, Level("board\n"
                                                    "R   G   B   Y   R   G   B\n"
                                                    "g   g   g   d   h   Y   R\n"
                                                    "G   B   Y   R   G   B   Y\n"
                                                    "Y   R   G   a   a   R   G\n"
                                                    "B   Y   R   M   a   R   B\n"
                                                    "G   B   Y   R   G   B   Y\n"
                                                    "R   G   B   Y   R   G   R\n"
                                                    "B   R   G   B   Y   R   G\n"
                                                    "Gs  Bs  Ys  Rs  Gs  Bs  Ys\n"
                                                    "end\n"));
      // Three enemies of the same kind side by side, so that only the length of the bar differs:
      // nearly full, about half, and low.
      const float health[] = {0.9f, 0.55f, 0.2f};
      for (int column = 0; column < 3; ++column) {
        board.ViewAt<battle_view::IDamageable>(column, 7)->GetDamage(health[column], 4, false,
                                                                     nullptr);
      }
      if (auto* shielder = board.ViewAt<battle_view::ShielderView>(3, 7)) {
        shielder->SetRenderState(true);
        shielder->GetDamage(0.8f, 10, false, nullptr);
      }
      board.ViewAt<battle_view::IDamageable>(4, 7)->GetDamage(0.4f, 6, false, nullptr);
      // A first hit takes the boss to 0.65 now; the second, in the action below, takes it on to
      // 0.55.
      board.ViewAt<battle_view::IDamageable>(3, 4)->GetDamage(0.65f, 12, false, nullptr);
      // The action runs after this function has returned. The reference it captures stays good
      // because the scene owns the board.
      JustBeforeTheShot(board, [&board] {
        // This enemy already stands at 0.55 from the loop, so 0.45 continues downwards. Hits this
        // late still have their numbers in the air at the picture, while those of the first hits
        // have had 0.85 s to fade.
        board.ViewAt<battle_view::IDamageable>(1, 7)->GetDamage(0.45f, 7, true, nullptr);
        board.ViewAt<battle_view::IDamageable>(3, 4)->GetDamage(0.55f, 9, false, nullptr);
      });
    }};

// Effects in the air: a knight's and an archer's attack, hits, a heal and a death.
const GalleryRegistrar kEffects{
    "board_effects", [](Driver& driver) {
      // The attackers are plain units in row 5, each with its target two rows up in the same
      // column, so the attacks cross row 6 in full view.
      GalleryBoard& board = ShowBoard(driver, Level("board\n"
                                                    "R   G   B   Y   R   G   B\n"
                                                    "g   Y   g   h   R   g   B\n"
                                                    "G   B   Y   R   G   B   Y\n"
                                                    "Y   R   G   B   Y   R   G\n"
                                                    "B   Y   R   B   Y   R   B\n"
                                                    "G   B   Y   R   G   B   Y\n"
                                                    "R   G   B   Y   R   G   R\n"
                                                    "B   R   G   B   Y   R   G\n"
                                                    "Gs  Bs  Ys  Rs  Gs  Bs  Ys\n"
                                                    "end\n"));
      JustBeforeTheShot(board, [&board] {
        // Attack targets are given as column and row, the same order as ViewAt: from (2, 5) to the
        // enemy at (2, 7).
        if (auto* archer = board.ViewAt<battle_view::IAtackable>(2, 5))
          archer->StartAttack({2, 7}, 0.4f, 1);
        if (auto* knight = board.ViewAt<battle_view::IAtackable>(0, 5))
          knight->StartAttack({0, 7}, 0.5f, 1);
        board.ViewAt<battle_view::IDamageable>(5, 7)->GetDamage(0.5f, 8, false, nullptr);
        if (auto* healer = board.ViewAt<battle_view::HealerSkeletalView>(3, 7))
          healer->CreateHealerVFX();
        // Effects are placed by position, where x is the column and y the row. These two cells lie
        // away from the attacks, so the pictures do not overlap.
        battle_view::ShowActionEffect("VFX_Death", {6, 3, 0});
        battle_view::ShowActionEffect("VFX_WoodDestroy", {4, 2, 0});
      });
    }};

// Every effect of the board at once, each in its own cell, and the shots in flight with their
// trails, so that the effects can be compared side by side.
const GalleryRegistrar kEffectSheet{
    "board_effect_sheet", [](Driver& driver) {
      // No units are drawn on this board, so nothing stands behind the effects.
      GalleryBoard& board = ShowBoard(driver, Level("board\n"
                                                    ".   .   .   .   .   .   .\n"
                                                    ".   .   .   .   .   .   .\n"
                                                    ".   .   .   .   .   .   .\n"
                                                    ".   .   .   .   .   .   .\n"
                                                    ".   .   .   .   .   .   .\n"
                                                    ".   .   .   .   .   .   .\n"
                                                    ".   .   .   .   .   .   .\n"
                                                    ".   .   .   .   .   .   .\n"
                                                    ".   .   .   .   .   .   .\n"
                                                    "end\n"));
      JustBeforeTheShot(board, [] {
        // Equal to the width of the board drawn above, so each effect falls on the middle of a
        // cell.
        constexpr int kColumns = 7;
        int index = 0;
        for (std::string_view effect : battle_view::EffectNames()) {
          const float x = static_cast<float>(index % kColumns);
          // The division is between whole numbers and is made before the cast, so it gives the
          // line: the effect with index 9 goes to x 2, y 7, the third cell of the second line.
          const float y = 8.0f - static_cast<float>(index / kColumns);
          battle_view::ShowActionEffect(effect, {x, y, 0});
          ++index;
        }
        battle_view::ViewPool* pool = battle_view::ViewPool::Current();
        if (!pool) return;
        // The shots cross the rows below the effects from left to right, the thief's gold under
        // them.
        const int effectRows = (index + kColumns - 1) / kColumns;
        // Half a cell under the last line of effects. With 16 effects, for example, the rounding
        // up gives 3 lines at y 8, 7 and 6, and the first shot starts at 5.5. A longer list of
        // effects therefore pushes the shots down by itself.
        const float firstShotY = 8.0f - static_cast<float>(effectRows) + 0.5f;
        // Closer than a cell, so that the seven shots take up 6 × 0.28 = 1.68 cells in height.
        constexpr float shotStep = 0.28f;
        int row = 0;
        for (const char* shot : {"bullet", "FireworkBullet", "Boss1Bullet", "ReanimatorBullet",
                                 "ArrowBullet", "LightningBolt", "VFX_DragonThrowBarricade"}) {
          const std::string path =
              battle_view::TemplatePath("Action", std::string("Bullets/") + shot);
          if (auto* bullet = pool->GetOrCreate<battle_view::Bullet>(path)) {
            const float y = firstShotY - shotStep * static_cast<float>(row);
            // The start is set before the throw, at the left edge of column 0. The shot aims one
            // cell past the right edge and 0.3 higher, so its trail is drawn on a slight slope.
            bullet->SetPosition(glm::vec3(-0.5f, y, 0));
            bullet->Throw({7.5f, y + 0.3f, 0}, 0.5f);
          }
          // Counted even when a shot has no view, so the others keep their places.
          ++row;
        }
        if (auto* gold =
                pool->GetOrCreateItemView(battle_view::TemplatePath("Action", "ThiefGold"), true)) {
          gold->SetPosition(glm::vec3(6, 0, 0));
        }
      });
    }};

// A combo of knights and archers: its banner over the board while the units strike.
const GalleryRegistrar kCombo{
    "board_combo", [](Driver& driver) {
      // The attackers stand in the top row among the enemies, and most of row 7 is left empty,
      // which keeps the strikes clear to see under the banner.
      GalleryBoard& board = ShowBoard(driver, Level("board\n"
                                                    "g   R   g   g   B   g   g\n"
                                                    "Y   .   .   .   .   .   G\n"
                                                    "G   B   R   Y   G   R   Y\n"
                                                    "Y   R   G   B   Y   R   G\n"
                                                    "B   Y   R   B   Y   R   B\n"
                                                    "G   B   Y   R   G   B   Y\n"
                                                    "R   G   B   Y   R   G   R\n"
                                                    "B   R   G   B   Y   R   G\n"
                                                    "Gs  Bs  Ys  Rs  Gs  Bs  Ys\n"
                                                    "end\n"));
      auto& banner = board.AddChild<battle_view::ComboBanner>();
      // Column 3 is the middle of the seven, and 9.6 lies 1.1 above the top edge of row 8, so the
      // banner covers no cell.
      banner.SetPosition(glm::vec2(3, 9.6f));
      JustBeforeTheShot(board, [&board, &banner] {
        battle_view::ComboPopupArgs combo;
        // Only these two colours are entered, each with default data, so the banner is given a
        // combo of two colours.
        combo.ColorData[level::ColorType::Color1] = {};
        combo.ColorData[level::ColorType::Color3] = {};
        banner.Show(combo);
        // Each attacker strikes the enemy to its right: the knight goes from (1, 8) to (2, 8) and
        // the archer from (4, 8) to (5, 8).
        if (auto* knight = board.ViewAt<battle_view::IAtackable>(1, 8)) {
          knight->StartAttack({2, 8}, 0.35f, 1);
        }
        if (auto* archer = board.ViewAt<battle_view::IAtackable>(4, 8)) {
          archer->StartAttack({5, 8}, 0.35f, 1);
        }
        // The targets are hit by hand at the moment the attacks start, because no rules run here
        // to work out the damage; the picture then has strike, number and banner together.
        board.ViewAt<battle_view::IDamageable>(2, 8)->GetDamage(0.6f, 8, true, nullptr);
        board.ViewAt<battle_view::IDamageable>(5, 8)->GetDamage(0.3f, 5, false, nullptr);
      });
    }};

/// Legends of the bosses' boards: each boss kind with its number, and a body part per number.
constexpr std::string_view kBossLegend = R"(legend 1 item {"unit_id": 6, "big_id": 11}
legend 2 item {"unit_id": 6, "big_id": 12}
legend 3 item {"unit_id": 6, "big_id": 13}
legend 4 item {"unit_id": 6, "big_id": 14}
legend 5 item {"unit_id": 6, "big_id": 15}
legend 6 item {"unit_id": 6, "big_id": 16}
legend 7 item {"unit_id": 6, "big_id": 17}
legend 8 item {"unit_id": 6, "big_id": 18}
legend 9 item {"unit_id": 6, "big_id": 19}
legend A item {"unit_id": 100, "big_id": 11}
legend C item {"unit_id": 116, "big_id": 12}
legend D item {"unit_id": 117, "big_id": 13}
legend E item {"unit_id": 101, "big_id": 14}
legend F item {"unit_id": 102, "big_id": 15}
legend H item {"unit_id": 103, "big_id": 16, "spawned_color_ids": [1, 2, 3]}
legend I item {"unit_id": 118, "big_id": 17}
legend J item {"unit_id": 119, "big_id": 18}
legend K item {"unit_id": 120, "big_id": 19}
legend L item {"unit_id": 104, "big_id": 11, "spawn_pos": [[{"x": 0, "y": 0}], [{"x": 1, "y": 0}]]}
legend N item {"unit_id": 107, "big_id": 12}
legend Q item {"unit_id": 108, "big_id": 13}
legend S item {"unit_id": 111, "big_id": 14}
legend T item {"unit_id": 112, "big_id": 15}
legend U item {"unit_id": 114, "big_id": 16}
legend V item {"unit_id": 110, "big_id": 17}
legend W item {"unit_id": 105}
legend X item {"unit_id": 106}
legend Z item {"unit_id": 21}
legend j item {"unit_id": 14}
legend z zone {"id": 108, "big_id": 13}
)";

// Adds the bosses' legends ahead of the board and writes the board and end lines, so callers pass
// only the rows. A digit and a boss letter with the same big_id make up one boss. The numbers 11
// to 17 are each used by two letters, such as A and L, so only one of such a pair can stand on a
// board with that digit.
std::string BossLevel(std::string_view board) {
  return Level(std::string(kBossLegend) + "board\n" + std::string(board) + "end\n");
}

// The huge bosses, three to a row: guardian, Yin and Yang; patrol, shielder and chameleon; the
// frost lord, the dragon tamer and the siege machine; each caught in one of its actions.
const GalleryRegistrar kHugeBosses{
    "board_bosses_huge", [](Driver& driver) {
      // Each boss fills two columns and two rows, with its letter at the top right and its digit
      // in the other three cells. The lookups below use the letter's cell, so they ask for columns
      // 1, 3 and 5 in rows 8, 5 and 2.
      GalleryBoard& board = ShowBoard(driver, BossLevel("1   A   2   C   3   D   R\n"
                                                        "1   1   2   2   3   3   G\n"
                                                        "G   B   Y   R   G   B   Y\n"
                                                        "4   E   5   F   6   H   B\n"
                                                        "4   4   5   5   6   6   R\n"
                                                        "R   G   B   Y   R   G   B\n"
                                                        "7   I   8   J   9   K   Y\n"
                                                        "7   7   8   8   9   9   G\n"
                                                        "Gs  Bs  Ys  Rs  Gs  Bs  Ys\n"));
      // Switched on at once and not in the late action, so the shield has the full second to
      // appear.
      if (auto* shielder = board.ViewAt<battle_view::BossHugeShielderView>(3, 5)) {
        shielder->ChangeShieldEffect(true);
      }
      JustBeforeTheShot(board, [&board] {
        if (auto* guardian = board.ViewAt<battle_view::IAtackable>(1, 8)) {
          // The target (1, 6) is the cell right under the guardian's lower half, which keeps the
          // attack off its neighbours.
          guardian->StartAttack({1, 6}, 0.4f, 1);
        }
        if (auto* yang = board.ViewAt<battle_view::IDamageable>(5, 8)) {
          yang->GetDamage(0.6f, 12, false, nullptr);
        }
        if (auto* patrol = board.ViewAt<battle_view::BossHugePatrolView>(1, 5)) patrol->Jump();
        // Recoloured late, so the picture comes shortly after the change.
        if (auto* chameleon = board.ViewAt<battle_view::BossHugeChameleonView>(5, 5)) {
          chameleon->SetColor(level::ColorType::Color3);
        }
        if (auto* machine = board.ViewAt<battle_view::IDamageable>(5, 2)) {
          machine->GetDamage(0.4f, 20, true, nullptr);
        }
      });
    }};

// The bosses of their own kind: the siege master and its two pieces, the reanimator, the mole
// in its zone, the catadragon with its nest and a baby dragon, the vulture, the mini guardian
// and a body snatcher.
const GalleryRegistrar kOtherBosses{
    "board_bosses_other", [](Driver& driver) {
      // Bosses of several cells follow the same layout, with the letter at the top right. W, X, Z
      // and j have no big_id and take one cell each. The mole's letter Q and the zone z share
      // big_id 13, which ties the mole to the cells (5, 7), (6, 7) and (5, 6).
      GalleryBoard& board = ShowBoard(driver, BossLevel("1   L   2   N   3   G   R\n"
                                                        "1   1   2   2   Y   Qz  Bz\n"
                                                        "W   X   Y   R   G   Rz  Y\n"
                                                        "4   S   5   T   Z   B   R\n"
                                                        "4   4   5   5   G   j   Y\n"
                                                        "R   G   B   Y   R   G   B\n"
                                                        "6   U   7   V   G   B   Y\n"
                                                        "6   6   7   7   Y   R   G\n"
                                                        "Gs  Bs  Ys  Rs  Gs  Bs  Ys\n"));
      // The nest and the vulture are set going at once, so they are a second along at the picture,
      // unlike the actions below.
      if (auto* nest = board.ViewAt<battle_view::BossCatadragonNestView>(3, 5)) nest->UpdateEgg(3);
      if (auto* vulture = board.ViewAt<battle_view::BossVultureView>(1, 2))
        vulture->PlayEnterAnim();
      JustBeforeTheShot(board, [&board] {
        if (auto* master = board.ViewAt<battle_view::IDamageable>(1, 8)) {
          master->GetDamage(0.7f, 9, false, nullptr);
        }
        if (auto* reanimator = board.ViewAt<battle_view::IDamageable>(3, 8)) {
          reanimator->GetDamage(0.5f, 14, false, nullptr);
        }
        if (auto* mole = board.ViewAt<battle_view::BossMoleView>(5, 7)) mole->Appear();
        if (auto* dragon = board.ViewAt<battle_view::BossCatadragonView>(1, 5)) {
          // The barricades come before the shot, so both are under way together in the picture.
          dragon->SpawnBarricades();
          dragon->StartShoot({2, 3}, 0.4f, 1);
        }
        if (auto* snatcher = board.ViewAt<battle_view::IAtackable>(5, 4)) {
          // The target is the next cell to the right, (6, 4), which holds a plain unit.
          snatcher->StartAttack({6, 4}, 0.4f, 1);
        }
      });
    }};

}  // namespace
}  // namespace playtest
