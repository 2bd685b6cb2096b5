#pragma once
// Pictures drawn from shape recipes (content/art/*.json).
#include "Common.h"
#include "Font.h"
#include "Raster.h"

namespace assetgen {

/// What a recipe can refer to besides its own shapes: the file's palette and named parts.
struct ArtScope {
    json palette = json::object();
    json parts = json::object();
    double angle = 0; ///< view angle in degrees for turning figures (the 16 views)
};

/// Draws a recipe's "shapes" onto a canvas; errors name the shape and what is wrong.
Status DrawShapes(Canvas& canvas, const json& shapes, const ArtScope& scope, FontSet& fonts,
                  double scale = 1.0, double offsetX = 0, double offsetY = 0);
/// Parses "#rgb", "#rrggbb", "#rrggbbaa" or a palette name.
bool ParseColor(const json& v, const ArtScope& scope, Color& out);
/// Renders one art asset to a PNG in the output folder and fills its manifest entry.
AssetResult BuildArt(const AssetJob& job, const BuildContext& ctx, FontSet& fonts);

} // namespace assetgen
