/*
 * Reads an SVG through two parsers: librsvg for measuring and drawing, and GLib's for the root
 * attributes and top-level elements. Load returns a document only when both succeed. InkRect and
 * Render then share the handle and use the picture's own size as viewport, so measured areas and
 * drawn pixels have the same coordinates. Ids are looked up in the outline first, which limits
 * both methods to direct children of the root.
 */
#include "svg.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "files.h"

namespace content {

// The fallback stands in for a missing attribute only; one written as empty returns the empty
// string.
std::string SvgElement::Attribute(const std::string& name, const std::string& fallback) const {
  auto found = Attributes.find(name);
  return found == Attributes.end() ? fallback : found->second;
}

std::string SvgDocument::RootAttribute(const std::string& name, const std::string& fallback) const {
  auto found = _rootAttributes.find(name);
  return found == _rootAttributes.end() ? fallback : found->second;
}

namespace {

// librsvg keeps the element tree to itself, so the outline of the file (the root's attributes
// and its direct children) is read with GLib's small XML parser.
struct Outline {
  // Number of elements open at the moment: 0 when the root starts, 1 when one of its children
  // starts.
  int Depth = 0;
  std::map<std::string, std::string> Root;
  std::vector<SvgElement> TopLevel;
};

// GLib passes names and values as parallel arrays ended by a null, and owns the strings, so they
// are copied. Depth is tested before it is raised: the root is seen at 0, a group at 1, and a path
// inside that group at 2, where it is only counted.
void OnStart(GMarkupParseContext*, const gchar* name, const gchar** names, const gchar** values,
             gpointer data, GError**) {
  auto* outline = static_cast<Outline*>(data);
  if (outline->Depth <= 1) {
    std::map<std::string, std::string> attributes;
    for (int i = 0; names[i] != nullptr; ++i) attributes[names[i]] = values[i];
    if (outline->Depth == 0) {
      outline->Root = std::move(attributes);
    } else {
      SvgElement element{.Tag = name, .Attributes = std::move(attributes)};
      // An element without an id gets an empty Id but stays in the list.
      element.Id = element.Attribute("id");
      outline->TopLevel.push_back(std::move(element));
    }
  }
  ++outline->Depth;
}

// GLib also calls this for self-closing elements, so the depth returns to its earlier value after
// each one.
void OnEnd(GMarkupParseContext*, const gchar*, gpointer data, GError**) {
  --static_cast<Outline*>(data)->Depth;
}

Outline ReadOutline(const std::filesystem::path& path, const std::string& text) {
  GMarkupParser parser{};
  parser.start_element = OnStart;
  parser.end_element = OnEnd;
  Outline outline;
  GMarkupParseContext* context =
      g_markup_parse_context_new(&parser, G_MARKUP_TREAT_CDATA_AS_TEXT, &outline, nullptr);
  GError* error = nullptr;
  // The end call reports text that stops with elements still open. It is skipped when parsing has
  // already failed, so the error is set only once.
  const bool ok = g_markup_parse_context_parse(context, text.data(),
                                               static_cast<gssize>(text.size()), &error) &&
                  g_markup_parse_context_end_parse(context, &error);
  g_markup_parse_context_free(context);
  if (!ok) {
    std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    throw std::runtime_error(path.string() + ": " + message);
  }
  return outline;
}

// Turns a misspelt or nested id into an error that names the file and the id.
void RequireId(const SvgDocument& document, const std::string& id) {
  for (const SvgElement& element : document.TopLevel()) {
    if (element.Id == id) return;
  }
  throw std::runtime_error(document.Path().string() + ": no top-level element with id '" + id +
                           "'");
}

}  // namespace

SvgDocument SvgDocument::Load(const std::filesystem::path& path, const std::string& stylesheet) {
  const std::string text = ReadFile(path);
  SvgDocument document;
  document._path = path;

  GError* error = nullptr;
  // Loading from the file itself lets relative references (images, fonts) resolve against the
  // picture's own folder.
  GFile* file = g_file_new_for_path(path.c_str());
  RsvgHandle* handle =
      rsvg_handle_new_from_gfile_sync(file, RSVG_HANDLE_FLAGS_NONE, nullptr, &error);
  g_object_unref(file);
  if (handle == nullptr) {
    std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    throw std::runtime_error(path.string() + ": " + message);
  }
  // From here the shared pointer owns the handle, so the throws below release it. Copies of the
  // document share the one handle.
  document._handle.reset(handle, g_object_unref);

  // The stylesheet goes in before anything is measured or drawn, because it can change which
  // shapes show.
  if (!stylesheet.empty() &&
      !rsvg_handle_set_stylesheet(handle, reinterpret_cast<const guint8*>(stylesheet.data()),
                                  stylesheet.size(), &error)) {
    std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    throw std::runtime_error(path.string() + ": bad stylesheet: " + message);
  }

  gdouble width = 0;
  gdouble height = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
    throw std::runtime_error(path.string() + ": the picture needs width and height in pixels");
  }
  document._width = width;
  document._height = height;

  Outline outline = ReadOutline(path, text);
  document._rootAttributes = std::move(outline.Root);
  document._topLevel = std::move(outline.TopLevel);
  return document;
}

// An empty id gives the whole picture's frame, not the area its shapes cover. The logical
// rectangle is requested but not used, as it leaves out strokes.
Rect SvgDocument::InkRect(const std::string& id) const {
  if (id.empty()) return Rect{0, 0, _width, _height};
  RequireId(*this, id);
  RsvgRectangle viewport{0, 0, _width, _height};
  RsvgRectangle ink{};
  RsvgRectangle logical{};
  GError* error = nullptr;
  const std::string layer = "#" + id;
  if (!rsvg_handle_get_geometry_for_layer(_handle.get(), layer.c_str(), &viewport, &ink, &logical,
                                          &error)) {
    std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    throw std::runtime_error(_path.string() + ": cannot measure '" + id + "': " + message);
  }
  return Rect{ink.x, ink.y, ink.width, ink.height};
}

Image SvgDocument::Render(const std::string& id, const Rect& area, double scale) const {
  if (!id.empty()) RequireId(*this, id);
  // The small subtraction absorbs rounding noise: a product of 42.0000000001 gives 42 pixels and
  // not 43, while 42.5 still gives 43.
  Image image(static_cast<int>(std::ceil(area.W * scale - 1e-6)),
              static_cast<int>(std::ceil(area.H * scale - 1e-6)));
  if (image.Empty()) return image;
  cairo_t* cr = cairo_create(image.Surface());
  // Cairo applies the later call to a point first, so the area's corner moves to the origin and is
  // then scaled. With area.X 30 and scale 2, x 35 lands on pixel 10; in the other order it would
  // land on 40.
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, -area.X, -area.Y);
  RsvgRectangle viewport{0, 0, _width, _height};
  GError* error = nullptr;
  const std::string layer = "#" + id;
  const bool ok =
      id.empty() ? rsvg_handle_render_document(_handle.get(), cr, &viewport, &error)
                 : rsvg_handle_render_layer(_handle.get(), cr, layer.c_str(), &viewport, &error);
  // Released before the result is checked, so the error path does not leak it.
  cairo_destroy(cr);
  if (!ok) {
    std::string message = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    throw std::runtime_error(_path.string() + ": cannot render '" + id + "': " + message);
  }
  return image;
}

// Both edges are rounded outward before the margin is added. X 10.3, W 5.2 and margin 1 give a
// left edge of 9 and a right edge of 17, so W is 8. The origin may become negative.
Rect PixelBounds(const Rect& rect, int margin) {
  const double x0 = std::floor(rect.X) - margin;
  const double y0 = std::floor(rect.Y) - margin;
  const double x1 = std::ceil(rect.X + rect.W) + margin;
  const double y1 = std::ceil(rect.Y + rect.H) + margin;
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

std::pair<double, double> ParsePair(const std::string& text, const std::string& what) {
  std::string spaced = text;
  for (char& c : spaced) {
    if (c == ',') c = ' ';
  }
  std::istringstream in(spaced);
  double a = 0;
  double b = 0;
  std::string rest;
  // The second read catches anything left over, so "1 2 3" and "1 2px" are refused.
  if (!(in >> a >> b) || (in >> rest)) {
    throw std::runtime_error(what + ": expected two numbers, found '" + text + "'");
  }
  return {a, b};
}

}  // namespace content
