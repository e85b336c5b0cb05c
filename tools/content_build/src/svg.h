#pragma once
// An SVG picture loaded through librsvg: its size, its top-level elements, and rendering of the
// whole picture or of one top-level group (a rig part) into an image.
//
// What librsvg 2.54 handles here: `use`, clip paths, gradients, stylesheets (both the picture's
// own <style> and the one the build adds for team colours) and feGaussianBlur. An element with
// feDropShadow is not drawn at all, so shadows are made of blurred copies instead.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "image.h"

// librsvg's own name for its handle, so that this header needs no rsvg.h.
typedef struct _RsvgHandle RsvgHandle;  // NOLINT(bugprone-reserved-identifier)

namespace content {

struct Rect {
  double X = 0, Y = 0, W = 0, H = 0;
  bool Empty() const { return W <= 0 || H <= 0; }
};

/// An element directly under the root <svg>, with its attributes as written.
struct SvgElement {
  std::string Tag;
  std::string Id;
  std::map<std::string, std::string> Attributes;

  std::string Attribute(const std::string& name, const std::string& fallback = "") const;
};

class SvgDocument {
 public:
  /// Loads a picture; `stylesheet` (CSS) is applied over the picture's own styles.
  /// Throws with the file name when the picture cannot be read.
  static SvgDocument Load(const std::filesystem::path& path, const std::string& stylesheet = "");

  const std::filesystem::path& Path() const { return _path; }
  double Width() const { return _width; }
  double Height() const { return _height; }
  const std::map<std::string, std::string>& RootAttributes() const { return _rootAttributes; }
  std::string RootAttribute(const std::string& name, const std::string& fallback = "") const;
  const std::vector<SvgElement>& TopLevel() const { return _topLevel; }

  /// The area that the element with this id covers (stroke and antialiasing included).
  Rect InkRect(const std::string& id) const;

  /// Renders the element with this id (empty: the whole picture) cut to `area`, scaled.
  Image Render(const std::string& id, const Rect& area, double scale = 1.0) const;

 private:
  std::filesystem::path _path;
  std::shared_ptr<RsvgHandle> _handle;
  double _width = 0;
  double _height = 0;
  std::map<std::string, std::string> _rootAttributes;
  std::vector<SvgElement> _topLevel;
};

/// The pixel area that covers `rect` fully, grown by `margin` pixels on each side.
Rect PixelBounds(const Rect& rect, int margin);

/// Parses "x y" or "x,y" into two numbers; throws with `what` on anything else.
std::pair<double, double> ParsePair(const std::string& text, const std::string& what);

}  // namespace content
