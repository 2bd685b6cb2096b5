/*
 * Turns a JSON recipe into a PNG and the entry that describes it. BuildArt checks the recipe,
 * makes the canvas and hands the background and then the shapes to DrawShapes, which runs a Drawer
 * over the list. The Drawer walks nested shapes recursively, carrying a transform and an opacity
 * down, maps each outline into canvas coordinates and passes it to FillAndStroke. Shapes are
 * painted in list order, later ones on top. The first failing Status stops the walk and travels
 * back up, so no file is written for a recipe with a bad shape.
 */
#include "Art.h"

#include "Hash.h"
#include "Png.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;

/// 2D affine transform: x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // Composes so that a.Then(b).Apply(p) equals b.Apply(a.Apply(p)). Scaling by 2 and then moving
    // by 3 takes x = 1 to 5; the other order would give 8.
    Affine Then(const Affine& m) const { // m applied after this
        return {m.a * a + m.c * b, m.b * a + m.d * b,       m.a * c + m.c * d,
                m.b * c + m.d * d, m.a * e + m.c * f + m.e, m.b * e + m.d * f + m.f};
    }
    // One factor for lengths that have no direction, such as stroke widths: the square root of the
    // area change. Scaling by 4 and 1 gives 2, and a mirrored transform counts like an unmirrored
    // one.
    double Scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
};

// A key that is missing or holds something other than a number quietly gives the default, so a
// quoted "12" is not read as 12.
double Num(const json& s, const char* key, double def) {
    auto it = s.find(key);
    return it != s.end() && it->is_number() ? it->get<double>() : def;
}

// Gives -1 for anything that is not a hex digit, which ParseColor turns into a failure.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Holds references only, so canvas, scope and fonts must outlive it. `depth` is shared by all
// nested List calls of one drawing.
struct Drawer {
    Canvas& canvas;
    const ArtScope& scope;
    FontSet& fonts;
    int depth = 0;

    Status Error(const json& s, const std::string& what) {
        std::string t = s.is_object() && s.contains("t") ? s["t"].dump() : "?";
        return Status::Fail("shape " + t + ": " + what);
    }

    // Reads a colour or a gradient. Gradient geometry is given in the shape's own coordinates and
    // goes through `m` here, because the outlines it fills have already been mapped.
    Status PaintOf(const json& v, const Affine& m, double opacity, Paint& out) {
        if (v.is_object()) {
            const json* geo = nullptr;
            if (v.contains("linear")) {
                out.kind = Paint::Kind::Linear;
                geo = &v["linear"];
            } else if (v.contains("radial")) {
                out.kind = Paint::Kind::Radial;
                geo = &v["radial"];
            }
            if (!geo || !geo->is_array() || geo->size() < 3 || !v.contains("stops") ||
                !v["stops"].is_array() || v["stops"].size() < 2)
                return Status::Fail(
                    "gradient needs \"linear\": [x0,y0,x1,y1] or \"radial\": [cx,cy,r] and 2+ \"stops\"");
            auto g = [&](size_t i) {
                return i < geo->size() && (*geo)[i].is_number() ? (*geo)[i].get<double>() : 0.0;
            };
            if (out.kind == Paint::Kind::Linear) {
                out.p0 = m.Apply({g(0), g(1)});
                out.p1 = m.Apply({g(2), g(3)});
            } else {
                out.p0 = m.Apply({g(0), g(1)});
                // A radial paint keeps its radius in p1.x; p1.y is unused and set to 0.
                out.p1 = {g(2) * m.Scale(), 0};
            }
            const json& stops = v["stops"];
            for (size_t i = 0; i < stops.size(); ++i) {
                Color c;
                if (!ParseColor(stops[i], scope, c))
                    return Status::Fail("bad gradient stop colour " + stops[i].dump());
                // Multiplies into the colour's own alpha: "#ff000080" at opacity 0.5 ends at about
                // 0.25.
                c.a *= float(opacity);
                out.stops.push_back(c);
                // Stops are spread evenly: three of them sit at 0, 0.5 and 1. The check for two or
                // more above keeps this from dividing by zero.
                out.at.push_back(float(i) / float(stops.size() - 1));
            }
            return Status::Ok();
        }
        Color c;
        if (!ParseColor(v, scope, c))
            return Status::Fail("bad colour " + v.dump() + " (use #rrggbb or a palette name)");
        c.a *= float(opacity);
        out.kind = Paint::Kind::Solid;
        out.color = c;
        return Status::Ok();
    }

    // Appends the points already mapped through `m`, so callers must not apply it again.
    Status Points(const json& s, const Affine& m, Path& out) {
        auto it = s.find("pts");
        if (it == s.end() || !it->is_array() || it->size() < 4 || it->size() % 2)
            return Error(s, "\"pts\" must be a flat list [x0, y0, x1, y1, ...] of 2+ points");
        for (size_t i = 0; i + 1 < it->size(); i += 2) {
            if (!(*it)[i].is_number() || !(*it)[i + 1].is_number())
                return Error(s, "\"pts\" holds a non-number");
            out.push_back(m.Apply({(*it)[i].get<double>(), (*it)[i + 1].get<double>()}));
        }
        return Status::Ok();
    }

    // Needs three points to bend; fewer come back unchanged. An open run of four points gives 3
    // segments of 10 points plus the end, 31 in all.
    static Path Smooth(const Path& p, bool closed) {
        // Catmull-Rom through the points, so blobby shapes stay short to write.
        Path out;
        size_t n = p.size();
        if (n < 3) return p;
        size_t segs = closed ? n : n - 1;
        for (size_t i = 0; i < segs; ++i) {
            auto at = [&](long k) {
                // The double modulo is needed because % keeps the sign in C++: with n = 5, k = -1
                // must become 4. An open path repeats its end points instead.
                if (closed) return p[size_t((k % long(n) + long(n)) % long(n))];
                return p[size_t(std::clamp(k, 0L, long(n) - 1))];
            };
            Vec2 p0 = at(long(i) - 1), p1 = at(long(i)), p2 = at(long(i) + 1), p3 = at(long(i) + 2);
            const int steps = 10;
            // Stops short of t = 1, since that point is the next segment's t = 0 and would be
            // doubled.
            for (int s = 0; s < steps; ++s) {
                double t = double(s) / steps, t2 = t * t, t3 = t2 * t;
                // At t = 0 this yields b and at t = 1 it would yield c, so the curve runs through
                // the given points; a and d only shape the tangents.
                auto cr = [&](double a, double b, double c, double d) {
                    return 0.5 * ((2 * b) + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                                  (-a + 3 * b - 3 * c + d) * t3);
                };
                out.push_back({cr(p0.x, p1.x, p2.x, p3.x), cr(p0.y, p1.y, p2.y, p3.y)});
            }
        }
        if (!closed) out.push_back(p.back());
        return out;
    }

    // The paths come in canvas coordinates; `m` serves only gradient geometry and stroke width.
    // The fill is painted first so the stroke lies over its edge. With neither key present nothing
    // is drawn, and that is no error.
    Status FillAndStroke(const json& s, const std::vector<Path>& paths, const Affine& m, double opacity,
                         bool closed, bool fillable) {
        if (fillable && s.contains("fill")) {
            Paint p;
            if (Status st = PaintOf(s["fill"], m, opacity, p); !st.ok) return Error(s, st.error);
            canvas.Fill(paths, p);
        }
        if (s.contains("stroke")) {
            Paint p;
            if (Status st = PaintOf(s["stroke"], m, opacity, p); !st.ok) return Error(s, st.error);
            canvas.Stroke(paths, Num(s, "sw", 6) * m.Scale(), p, closed);
        }
        return Status::Ok();
    }

    Affine LocalTransform(const json& s) {
        Affine t;
        double ox = Num(s, "ox", 0), oy = Num(s, "oy", 0);
        // "sx" and "sy" each override "scale" for their own axis.
        double sx = Num(s, "sx", Num(s, "scale", 1)), sy = Num(s, "sy", Num(s, "scale", 1));
        // Negated before the scale matrix is built, so the mirror line goes through "ox", not
        // through x = 0.
        if (s.value("flip", false)) sx = -sx;
        double r = Num(s, "rot", 0) * kPi / 180;
        double cs = std::cos(r), sn = std::sin(r);
        // translate(-o) -> scale -> rotate -> translate(o + d)
        Affine toOrigin{1, 0, 0, 1, -ox, -oy};
        Affine scale{sx, 0, 0, sy, 0, 0};
        Affine rot{cs, sn, -sn, cs, 0, 0};
        Affine back{1, 0, 0, 1, ox + Num(s, "dx", 0), oy + Num(s, "dy", 0)};
        // With ox = 10, scale = 2 and dx = 5, x = 12 becomes 2, then 4, then 19. Scaling and
        // turning leave the point (ox, oy) in place, and only dx and dy shift it.
        return t.Then(toOrigin).Then(scale).Then(rot).Then(back);
    }

    Status Robot(const json& s, const Affine& m, double opacity);

    Status List(const json& shapes, const Affine& m, double opacity) {
        if (!shapes.is_array()) return Status::Fail("\"shapes\" must be a list");
        // Each list inside a list adds a level, the outermost being 1. A part that includes itself
        // would otherwise recurse until the stack ran out.
        if (++depth > 24) return Status::Fail("parts nest too deeply (a part includes itself?)");
        for (const json& s : shapes) {
            if (Status st = One(s, m, opacity); !st.ok) {
                --depth;
                return st;
            }
        }
        --depth;
        return Status::Ok();
    }

    // Draws one shape by its "t". Opacity multiplies on the way down, so a shape at 0.5 in a group
    // at 0.5 is drawn at 0.25.
    Status One(const json& s, const Affine& m, double opacity) {
        if (!s.is_object() || !s.contains("t") || !s["t"].is_string())
            return Status::Fail("every shape needs a \"t\" type, got " + s.dump().substr(0, 80));
        const std::string t = s["t"];
        opacity *= Num(s, "opacity", 1);
        // These three apply LocalTransform in their own branches further down; doing it here as
        // well would move them twice.
        if (t != "group" && t != "part" && t != "repeat") {
            static const char* kKeys[] = {"dx", "dy", "rot", "sx", "sy", "scale", "flip"};
            bool moved = false;
            for (const char* k : kKeys) moved = moved || s.contains(k);
            if (moved) {
                json plain = s;
                // Without removing the keys the recursive call would find them again and never
                // end.
                for (const char* k : kKeys) plain.erase(k);
                // The copy still holds "opacity", which the call multiplies in again, so it is
                // divided out first: 0.5 under a parent of 0.8 is 0.4 here, passed on as 0.8, and
                // 0.4 again inside.
                return One(plain, LocalTransform(s).Then(m), opacity / Num(s, "opacity", 1));
            }
        }
        if (t == "rect") {
            Path p = RectPath(Num(s, "x", 0), Num(s, "y", 0), Num(s, "w", 0), Num(s, "h", 0), Num(s, "r", 0));
            for (auto& v : p) v = m.Apply(v);
            return FillAndStroke(s, {p}, m, opacity, true, true);
        }
        if (t == "circle" || t == "ellipse") {
            double r = Num(s, "r", 0);
            // These mapped radii only choose the number of segments. A radius of 100 gives 150,
            // while 10 would give 15 and is raised to 24.
            double rx = Num(s, "rx", r) * m.Scale(), ry = Num(s, "ry", r) * m.Scale();
            Path p = EllipsePath(Num(s, "cx", 0), Num(s, "cy", 0), Num(s, "rx", r), Num(s, "ry", r),
                                 std::clamp(int(std::max(rx, ry) * 1.5), 24, 200));
            for (auto& v : p) v = m.Apply(v);
            return FillAndStroke(s, {p}, m, opacity, true, true);
        }
        if (t == "poly" || t == "smooth" || t == "line" || t == "curve") {
            Path p;
            if (Status st = Points(s, m, p); !st.ok) return st;
            // "line" and "curve" are open and take a stroke only, unless "closed" is set; then
            // they can be filled like the other two.
            bool open = t == "line" || t == "curve";
            bool closed = !open || s.value("closed", false);
            // Smoothing after mapping gives the same curve as before it, since the spline weights
            // add up to 1.
            if (t == "smooth" || t == "curve") p = Smooth(p, closed);
            return FillAndStroke(s, {p}, m, opacity, closed, !open || closed);
        }
        if (t == "star") {
            int n = int(Num(s, "n", 5));
            double r1 = Num(s, "r", 20), r2 = Num(s, "r2", r1 * 0.45), cx = Num(s, "cx", 0),
                   cy = Num(s, "cy", 0);
            double a0 = Num(s, "a0", -90) * kPi / 180;
            Path p;
            // Alternates outer and inner radius: n = 5 makes 10 corners, 36 degrees apart. The
            // default start of -90 degrees puts the first tip at the smallest y.
            for (int i = 0; i < 2 * n; ++i) {
                double a = a0 + kPi * i / n, r = i % 2 ? r2 : r1;
                p.push_back(m.Apply({cx + r * std::cos(a), cy + r * std::sin(a)}));
            }
            return FillAndStroke(s, {p}, m, opacity, true, true);
        }
        if (t == "arc") {
            double r = Num(s, "r", 10), rx = Num(s, "rx", r), ry = Num(s, "ry", r);
            double a0 = Num(s, "a0", 0) * kPi / 180, a1 = Num(s, "a1", 180) * kPi / 180;
            double cx = Num(s, "cx", 0), cy = Num(s, "cy", 0);
            bool pie = s.value("pie", false);
            Path p;
            // Starting at the centre turns the arc into a slice that can be closed and filled; a
            // plain arc stays open and is only stroked.
            if (pie) p.push_back(m.Apply({cx, cy}));
            int seg = 48;
            for (int i = 0; i <= seg; ++i) {
                double a = a0 + (a1 - a0) * i / seg;
                p.push_back(m.Apply({cx + rx * std::cos(a), cy + ry * std::sin(a)}));
            }
            return FillAndStroke(s, {p}, m, opacity, pie, pie);
        }
        if (t == "checker") {
            double x = Num(s, "x", 0), y = Num(s, "y", 0), w = Num(s, "w", 0), h = Num(s, "h", 0);
            double cell = Num(s, "cell", 32);
            // With a cell of 0 the loops below would never reach the width or height.
            if (cell <= 0) return Error(s, "\"cell\" must be positive");
            if (!s.contains("colors") || !s["colors"].is_array() || s["colors"].size() != 2)
                return Error(s, "\"colors\" must hold two colours");
            // One pass per colour, so all cells of a colour go to the canvas in a single fill. The
            // cell at the origin takes the first colour.
            for (int k = 0; k < 2; ++k) {
                Paint p;
                if (Status st = PaintOf(s["colors"][k], m, opacity, p); !st.ok) return Error(s, st.error);
                std::vector<Path> cells;
                for (int j = 0; j * cell < h; ++j)
                    for (int i = 0; i * cell < w; ++i)
                        if ((i + j) % 2 == k) {
                            // Cells at the far edges are cut to fit: a width of 100 with cells of
                            // 32 gives four columns, the last 4 wide.
                            Path c = RectPath(x + i * cell, y + j * cell, std::min(cell, w - i * cell),
                                              std::min(cell, h - j * cell), 0);
                            for (auto& v : c) v = m.Apply(v);
                            cells.push_back(std::move(c));
                        }
                canvas.Fill(cells, p);
            }
            return Status::Ok();
        }
        if (t == "text") {
            if (!s.contains("text") || !s["text"].is_string())
                return Error(s, "text needs a \"text\" string");
            Status fs;
            const Font* font = fonts.Get(s.value("font", std::string("bold")), fs);
            if (!font) return Error(s, fs.error);
            double size = Num(s, "size", 32);
            std::string text = s["text"];
            double lineGap = Num(s, "lineHeight", 1.2) * size;
            std::vector<std::string> lines;
            size_t start = 0;
            // Runs one past the end so the last line is stored too. Even an empty text gives one
            // line, which keeps lines.size() - 1 below from wrapping around.
            for (size_t k = 0; k <= text.size(); ++k)
                if (k == text.size() || text[k] == '\n') {
                    lines.push_back(text.substr(start, k - start));
                    start = k + 1;
                }
            std::string align = s.value("align", std::string("center"));
            double x = Num(s, "x", 0), y = Num(s, "y", 0);
            // Moves the baseline down by part of the ascent, then up by half the height of the
            // extra lines: three lines with a gap of 12 go up by 12.
            if (s.value("valign", std::string("baseline")) == "middle")
                y += font->Ascent(size) * 0.36 - (lines.size() - 1) * lineGap / 2;
            std::vector<Path> paths;
            for (size_t li = 0; li < lines.size(); ++li) {
                double w = font->Measure(lines[li], size);
                // Each line is measured and aligned by itself; any "align" other than "left" or
                // "right" centres it on x.
                double lx = align == "left" ? x : align == "right" ? x - w : x - w / 2;
                auto ps = font->Outline(lines[li], lx, y + li * lineGap, size);
                for (auto& p : ps) {
                    for (auto& v : p) v = m.Apply(v);
                    paths.push_back(std::move(p));
                }
            }
            // Outline first so the letters stay crisp on top of their border.
            if (s.contains("stroke")) {
                Paint p;
                if (Status st = PaintOf(s["stroke"], m, opacity, p); !st.ok) return Error(s, st.error);
                canvas.Stroke(paths, Num(s, "sw", 4) * m.Scale(), p, true);
            }
            Paint p;
            // Text without a "fill" is painted black, whereas the other outlines stay unfilled.
            if (Status st = PaintOf(s.value("fill", json("#000000")), m, opacity, p); !st.ok)
                return Error(s, st.error);
            canvas.Fill(paths, p);
            return Status::Ok();
        }
        if (t == "group") {
            return List(s.value("shapes", json::array()), LocalTransform(s).Then(m), opacity);
        }
        if (t == "part") {
            std::string name = s.value("name", std::string());
            auto it = scope.parts.find(name);
            // A mistyped name is an error, not an empty part. The stored part must itself be a
            // list of shapes, which List checks.
            if (it == scope.parts.end())
                return Error(s, "no part named \"" + name + "\" in this file's \"parts\"");
            return List(*it, LocalTransform(s).Then(m), opacity);
        }
        if (t == "repeat") {
            int n = int(Num(s, "n", 1));
            double dx = Num(s, "stepX", 0), dy = Num(s, "stepY", 0);
            Affine local = LocalTransform(s).Then(m);
            for (int i = 0; i < n; ++i) {
                // The step comes before the local transform, so it is scaled and turned with the
                // group: stepX = 10 under a scale of 2 sets the copies 20 apart. The first copy is
                // not shifted.
                Affine step{1, 0, 0, 1, dx * i, dy * i};
                if (Status st = List(s.value("shapes", json::array()), step.Then(local), opacity); !st.ok)
                    return st;
            }
            return Status::Ok();
        }
        if (t == "grain") {
            // Takes neither the transform nor the opacity, so its cell size stays the same inside
            // a scaled group.
            canvas.Grain(float(Num(s, "amount", 0.05)), uint64_t(Num(s, "seed", 1)), Num(s, "cell", 2));
            return Status::Ok();
        }
        if (t == "robot") return Robot(s, m, opacity);
        return Error(s,
                     "unknown shape type (use rect, circle, ellipse, poly, smooth, line, curve, star, arc, "
                     "checker, text, group, part, repeat, grain, robot)");
    }
};

// The boxy robot on wheels, seen from `scope.angle` degrees (0 = facing the viewer).
Status Drawer::Robot(const json& s, const Affine& m, double opacity) {
    double cx = Num(s, "cx", 128), base = Num(s, "base", 480);
    double W = Num(s, "w", 150), D = Num(s, "d", 110), H = Num(s, "h", 190);
    double yaw = scope.angle * kPi / 180;
    const double tilt = 0.32; // how much of the top face is seen
    // Robot coordinates are x to the side, y up from "base" and z towards the viewer at angle 0.
    // Nearer points land lower on the picture: with the defaults and no outer transform, (0, 40,
    // 55) falls at x = 128, y = 480 - 40 + 17.6 = 457.6.
    auto proj = [&](double x, double y, double z) {
        double rx = x * std::cos(yaw) + z * std::sin(yaw);
        double rz = -x * std::sin(yaw) + z * std::cos(yaw);
        return m.Apply({cx + rx, base - y + rz * tilt});
    };
    // Larger means nearer to the viewer. It orders the wheels, picks the visible faces and decides
    // which arm is behind.
    auto depthOf = [&](double x, double z) { return -x * std::sin(yaw) + z * std::cos(yaw); };
    auto colorOr = [&](const char* key, const char* def) { return s.contains(key) ? s[key] : json(def); };
    // The default is a palette name, so a robot without its own "ink" needs that palette entry, or
    // its first outline fails as a bad colour.
    json ink = colorOr("ink", "ink");
    double sw = Num(s, "sw", 7);
    auto quad = [&](Path p, const json& fill) -> Status {
        json shape = {{"t", "poly"}, {"fill", fill}, {"stroke", ink}, {"sw", sw}};
        return FillAndStroke(shape, {p}, m, opacity, true, true);
    };
    // Wheels: four discs at the corners, drawn back to front.
    double wheelR = 30, bodyLift = 40;
    struct Wheel {
        double x, z;
    };
    std::vector<Wheel> wheels = {{-W / 2 + 10, -D / 2 + 10},
                                 {W / 2 - 10, -D / 2 + 10},
                                 {-W / 2 + 10, D / 2 - 10},
                                 {W / 2 - 10, D / 2 - 10}};
    // After this the first two wheels are drawn before the body and the last two after everything
    // else, so the order of the whole robot rests on it.
    std::sort(wheels.begin(), wheels.end(),
              [&](const Wheel& a, const Wheel& b) { return depthOf(a.x, a.z) < depthOf(b.x, b.z); });
    auto wheel = [&](const Wheel& w) -> Status {
        Vec2 c = proj(w.x, wheelR, w.z);
        // The disc narrows as the robot turns: the half-width is 30 at 0 degrees and 10.5 at 90,
        // before scaling.
        double rx = wheelR * (0.35 + 0.65 * std::fabs(std::cos(yaw))) * m.Scale();
        double ry = wheelR * m.Scale();
        Path p = EllipsePath(c.x, c.y, std::max(rx, wheelR * 0.35 * m.Scale()), ry, 40);
        json shape = {{"t", "ellipse"}, {"fill", colorOr("wheel", "#2b2b33")}, {"stroke", ink}, {"sw", sw}};
        // The centre and radii are already in canvas coordinates, hence the identity transform.
        if (Status st = FillAndStroke(shape, {p}, Affine{}, opacity, true, true); !st.ok) return st;
        Path hub = EllipsePath(c.x, c.y, std::max(rx, 1.0) * 0.35, ry * 0.35, 20);
        json hubShape = {{"t", "ellipse"}, {"fill", colorOr("hub", "#c9ccd6")}};
        return FillAndStroke(hubShape, {hub}, Affine{}, opacity, true, true);
    };
    for (size_t i = 0; i < 2; ++i)
        if (Status st = wheel(wheels[i]); !st.ok) return st;
    // Arms reaching out for a hug: the far one goes behind the body, the near one in front.
    auto arm = [&](int side) -> Status {
        double ax = side * W / 2;
        Vec2 s0 = proj(ax, bodyLift + H * 0.55, 0), s1 = proj(ax + side * 38, bodyLift + H * 0.45, 25),
             s2 = proj(ax + side * 30, bodyLift + H * 0.3, 55);
        json outer = {{"t", "line"}, {"stroke", ink}, {"sw", 22}};
        if (Status st = FillAndStroke(outer, {{s0, s1, s2}}, Affine{}, opacity, false, false); !st.ok)
            return st;
        json inner = {{"t", "line"}, {"stroke", colorOr("arm", "#c9ccd6")}, {"sw", 10}};
        return FillAndStroke(inner, {{s0, s1, s2}}, Affine{}, opacity, false, false);
    };
    // Draws an arm here only if it lies behind; the loop after the body takes the opposite
    // condition, so each arm is drawn once. At 0 degrees both have depth 0 and come in front.
    for (int side : {-1, 1})
        if (depthOf(side, 0) < 0)
            if (Status st = arm(side); !st.ok) return st;
    // Body box: the two visible side faces and the top.
    double y0 = bodyLift, y1 = bodyLift + H;
    // The outward normal and the two bottom corners of a side; `front` marks the one that carries
    // the face.
    struct Face {
        double nx, nz;
        double ax, az, bx, bz;
        bool front;
    };
    std::vector<Face> faces = {{0, 1, -W / 2, D / 2, W / 2, D / 2, true},
                               {0, -1, W / 2, -D / 2, -W / 2, -D / 2, false},
                               {1, 0, W / 2, D / 2, W / 2, -D / 2, false},
                               {-1, 0, -W / 2, -D / 2, -W / 2, D / 2, false}};
    json bodyCol = colorOr("body", "#3d7be0"), sideCol = colorOr("side", "#2d5fb4"),
         topCol = colorOr("top", "#6fa2f0");
    for (const Face& f : faces) {
        // The cosine of the angle between the side and the viewer. Sides turned away or within
        // about one degree of edge-on are skipped, so at most two remain, and these do not cover
        // each other.
        double facing = depthOf(f.nx, f.nz);
        if (facing <= 0.02) continue;
        Path p = {proj(f.ax, y0, f.az), proj(f.bx, y0, f.bz), proj(f.bx, y1, f.bz), proj(f.ax, y1, f.az)};
        if (Status st = quad(p, f.front ? bodyCol : sideCol); !st.ok) return st;
        if (f.front) {
            // Face screen with two eyes and a smile on the front.
            auto on = [&](double u, double v) { // u across 0..1, v up 0..1 on the face
                // Works from the corners of the face, so screen, eyes, smile and badge shrink
                // along with it as the robot turns.
                return proj(f.ax + (f.bx - f.ax) * u, y0 + (y1 - y0) * v, f.az + (f.bz - f.az) * u);
            };
            Path screen = {on(0.14, 0.42), on(0.86, 0.42), on(0.86, 0.9), on(0.14, 0.9)};
            if (Status st = quad(screen, colorOr("screen", "#1c2a3a")); !st.ok) return st;
            json eye = colorOr("eye", "#7df0ff");
            for (double u : {0.33, 0.67}) {
                Path e;
                for (int i = 0; i < 24; ++i) {
                    double a = 2 * kPi * i / 24;
                    e.push_back(on(u + 0.08 * std::cos(a), 0.72 + 0.09 * std::sin(a)));
                }
                json es = {{"t", "poly"}, {"fill", eye}};
                if (Status st = FillAndStroke(es, {e}, m, opacity, true, true); !st.ok) return st;
            }
            Path smile;
            for (int i = 0; i <= 16; ++i) {
                double a = kPi * i / 16;
                // The ends sit at v = 0.56 and the middle at 0.49; since v counts upwards, the
                // mouth curves down in the middle.
                smile.push_back(on(0.5 - 0.2 * std::cos(a), 0.56 - 0.07 * std::sin(a)));
            }
            json ms = {{"t", "line"}, {"stroke", eye}, {"sw", 6}};
            if (Status st = FillAndStroke(ms, {smile}, m, opacity, false, false); !st.ok) return st;
            // A big "1" badge under the screen.
            Path badge = {on(0.38, 0.1), on(0.62, 0.1), on(0.62, 0.33), on(0.38, 0.33)};
            if (Status st = quad(badge, colorOr("badge", "#ffd23f")); !st.ok) return st;
            Path one = {on(0.47, 0.14), on(0.53, 0.14), on(0.53, 0.29), on(0.46, 0.27)};
            json os = {{"t", "poly"}, {"fill", ink}};
            if (Status st = FillAndStroke(os, {one}, m, opacity, true, true); !st.ok) return st;
        }
    }
    // Needs no visibility test: the tilt is fixed, so the top is seen from each angle.
    Path top = {proj(-W / 2, y1, -D / 2), proj(W / 2, y1, -D / 2), proj(W / 2, y1, D / 2),
                proj(-W / 2, y1, D / 2)};
    if (Status st = quad(top, topCol); !st.ok) return st;
    // Antenna with a red bulb.
    Vec2 a0 = proj(0, y1, 0), a1 = proj(0, y1 + 45, 0);
    json as = {{"t", "line"}, {"stroke", ink}, {"sw", sw}};
    if (Status st = FillAndStroke(as, {{a0, a1}}, Affine{}, opacity, false, false); !st.ok) return st;
    json bulb = {{"t", "circle"}, {"fill", colorOr("bulb", "#ff4a3d")}, {"stroke", ink}, {"sw", sw}};
    // a1 is already mapped, so only the radius still needs the scale.
    if (Status st = FillAndStroke(bulb, {EllipsePath(a1.x, a1.y, 13 * m.Scale(), 13 * m.Scale(), 32)},
                                  Affine{}, opacity, true, true);
        !st.ok)
        return st;
    for (int side : {-1, 1})
        if (depthOf(side, 0) >= 0)
            if (Status st = arm(side); !st.ok) return st;
    for (size_t i = 2; i < 4; ++i)
        if (Status st = wheel(wheels[i]); !st.ok) return st;
    return Status::Ok();
}
} // namespace

// Accepts #rgb, #rrggbb, #rrggbbaa or a palette name. `out` is written only on success.
bool ParseColor(const json& v, const ArtScope& scope, Color& out) {
    if (!v.is_string()) return false;
    std::string s = v;
    // A palette name may lead to another name. Eight hops are allowed; names that point at each
    // other use them up and fail the '#' check below.
    for (int guard = 0; guard < 8 && !s.empty() && s[0] != '#'; ++guard) {
        auto it = scope.palette.find(s);
        if (it == scope.palette.end() || !it->is_string()) return false;
        s = *it;
    }
    if (s.empty() || s[0] != '#') return false;
    std::string h = s.substr(1);
    // Doubles each digit, so "3af" becomes "33aaff".
    if (h.size() == 3) h = {h[0], h[0], h[1], h[1], h[2], h[2]};
    if (h.size() != 6 && h.size() != 8) return false;
    // Alpha starts opaque and is replaced only by the eight-digit form.
    int c[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < h.size() / 2; ++i) {
        int hi = HexDigit(h[2 * i]), lo = HexDigit(h[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        c[i] = hi * 16 + lo;
    }
    out = {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
    return true;
}

Status DrawShapes(Canvas& canvas, const json& shapes, const ArtScope& scope, FontSet& fonts, double scale,
                  double offsetX, double offsetY) {
    Drawer d{canvas, scope, fonts};
    // The outer scale and offset become the first transform, with full opacity. Shapes painted
    // before a failure remain on the canvas, so the caller has to look at the Status.
    return d.List(shapes, Affine{scale, 0, 0, scale, offsetX, offsetY}, 1.0);
}

AssetResult BuildArt(const AssetJob& job, const BuildContext& ctx, FontSet& fonts) {
    AssetResult r;
    const json& rc = job.recipe;
    std::string type = rc.value("type", std::string("sprite"));
    if (type != "sprite" && type != "texture") {
        r.status = Status::Fail("\"type\" must be \"sprite\" or \"texture\"");
        return r;
    }
    // Only whole JSON numbers pass; 64.0 is refused.
    if (!rc.contains("size") || !rc["size"].is_array() || rc["size"].size() != 2 ||
        !rc["size"][0].is_number_integer() || !rc["size"][1].is_number_integer()) {
        r.status = Status::Fail("\"size\" must be [width, height] in pixels");
        return r;
    }
    int w = rc["size"][0], h = rc["size"][1];
    // The upper limit also keeps w * h below at 16777216 or less, which fits an int.
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) {
        r.status = Status::Fail("\"size\" must be between 1 and 4096 pixels per side");
        return r;
    }
    ArtScope scope;
    scope.palette = rc.value("palette", json::object());
    scope.parts = rc.value("parts", json::object());
    scope.angle = rc.value("angle", 0.0);
    // Small pictures get 4, larger ones 2, unless the recipe says otherwise: 512 x 512 is 262144
    // pixels and gets 4, 1024 x 1024 gets 2.
    int ss = rc.value("ss", w * h > 600000 ? 2 : 4);
    Canvas canvas(w, h, ss);
    if (rc.contains("background")) {
        // Drawn as an ordinary rectangle over the whole canvas, so a background can be a gradient
        // or a palette name as well as a plain colour.
        json bg = {{"t", "rect"}, {"x", 0}, {"y", 0}, {"w", w}, {"h", h}, {"fill", rc["background"]}};
        if (Status st = DrawShapes(canvas, json::array({bg}), scope, fonts); !st.ok) {
            r.status = st;
            return r;
        }
    }
    if (Status st = DrawShapes(canvas, rc.value("shapes", json::array()), scope, fonts); !st.ok) {
        r.status = st;
        return r;
    }
    std::string rel = (type == "sprite" ? "sprites/" : "textures/") + job.name + ".png";
    if (Status st = WritePng(ctx.outDir / rel, w, h, canvas.Export()); !st.ok) {
        r.status = st;
        return r;
    }
    // The file list and the entry are filled only after the PNG has been written, so a failed job
    // names no file.
    r.files.push_back(rel);
    r.entry = {{"type", type}, {"file", rel}, {"width", w}, {"height", h}};
    if (type == "texture" && rc.value("compact", false)) r.entry["compact"] = true;
    if (type == "sprite") {
        // A sprite without these keys gets 100 pixels per unit and a pivot in its centre; "rect"
        // is passed on only if the recipe has one.
        r.entry["pixelsPerUnit"] = rc.value("ppu", 100.0);
        r.entry["pivot"] = rc.value("pivot", json::array({0.5, 0.5}));
        if (rc.contains("rect")) r.entry["rect"] = rc["rect"];
    }
    return r;
}

} // namespace assetgen
