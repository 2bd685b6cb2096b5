/*
 * Splits marked-up UTF-8 into runs of equal style and reads colour values. ParseRichText scans
 * byte by byte, offers each '<' to ReadTag, and keeps the accepted open tags on a stack from which
 * the current style is rebuilt. Plain bytes gather in a buffer that must be flushed before the
 * style changes, since a run takes the style current at the flush. A tag that is refused falls
 * through and is kept as ordinary text.
 */
#include "engine/ui/RichText.h"

#include "engine/ui/Font.h"

#include <cctype>
#include <charconv>

namespace engine {
namespace {

struct NamedColor {
    const char* name;
    uint32_t rgba;
};
// Packed as red, green, blue, alpha from the highest byte down, the order in which ParseColor
// shifts them out. Names must be lower case because the input is lowered before the comparison.
const NamedColor kColors[] = {
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},    {"blue", 0x0000ffff},      {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},    {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff},   {"green", 0x008000ff},
    {"grey", 0x808080ff},    {"gray", 0x808080ff},     {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},   {"navy", 0x000080ff},      {"olive", 0x808000ff},
    {"orange", 0xffa500ff},  {"purple", 0x800080ff},   {"red", 0xff0000ff},       {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},    {"white", 0xffffffff},    {"yellow", 0xffff00ff},
};

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view Unquote(std::string_view v) {
    // Both ends must carry the same quote mark; a lone or mismatched quote stays part of the
    // value.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

enum class Tag { None, Bold, Italic, Underline, Color, Size };

struct Style {
    bool bold = false, italic = false, underline = false, hasColor = false;
    Color color{1, 1, 1, 1};
    float size = 0;
};

// Reads one tag at s[0] == '<'; returns its length, or 0 when it is no tag of ours.
size_t ReadTag(std::string_view s, Tag& tag, bool& closing, std::string_view& value) {
    // The first '>' ends the tag, even one inside quotes.
    const size_t end = s.find('>');
    if (end == std::string_view::npos) return 0;
    std::string_view body = s.substr(1, end - 1);
    closing = !body.empty() && body.front() == '/';
    if (closing) body.remove_prefix(1);
    std::string_view name = body, arg;
    const size_t eq = body.find('=');
    if (eq != std::string_view::npos) {
        name = body.substr(0, eq);
        arg = Unquote(body.substr(eq + 1));
    }
    std::string lower(name);
    // The cast to unsigned char matters because tolower is undefined for negative values, which
    // bytes above 127 can be.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "b")
        tag = Tag::Bold;
    else if (lower == "i")
        tag = Tag::Italic;
    else if (lower == "u")
        tag = Tag::Underline;
    else if (lower == "color")
        tag = Tag::Color;
    else if (lower == "size")
        tag = Tag::Size;
    else
        return 0;
    const bool takesValue = tag == Tag::Color || tag == Tag::Size;
    // An end tag must have no '=', color and size need one when opening, and the other tags must
    // not have one. So "</color=red>", "<color>" and "<b=1>" are all refused.
    if (closing ? eq != std::string_view::npos : (takesValue != (eq != std::string_view::npos))) return 0;
    value = arg;
    return end + 1;
}
} // namespace

bool ParseColor(std::string_view v, Color& out) {
    v = Unquote(v);
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        int n[8];
        // Stops at eight digits to stay inside n; a longer value matches none of the lengths below
        // and fails there.
        for (size_t i = 0; i < v.size() && i < 8; ++i)
            if ((n[i] = Hex(v[i])) < 0) return false;
        if (v.size() == 3 || v.size() == 4) {
            float c[4] = {1, 1, 1, 1};
            // Multiplying by 17 doubles the digit, so "f" becomes 255 and "8" becomes 136, the
            // same as "88". With three digits alpha stays 1.
            for (size_t i = 0; i < v.size(); ++i) c[i] = static_cast<float>(n[i] * 17) / 255.0f;
            out = {c[0], c[1], c[2], c[3]};
            return true;
        }
        if (v.size() == 6 || v.size() == 8) {
            float c[4] = {1, 1, 1, 1};
            // Two digits make one channel: "80" is 8 * 16 + 0 = 128. Six digits fill three
            // channels and leave alpha at 1.
            for (size_t i = 0; i < v.size() / 2; ++i)
                c[i] = static_cast<float>(n[2 * i] * 16 + n[2 * i + 1]) / 255.0f;
            out = {c[0], c[1], c[2], c[3]};
            return true;
        }
        return false;
    }
    std::string lower(v);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const NamedColor& nc : kColors)
        if (lower == nc.name) {
            out = {static_cast<float>((nc.rgba >> 24) & 255) / 255.0f,
                   static_cast<float>((nc.rgba >> 16) & 255) / 255.0f,
                   static_cast<float>((nc.rgba >> 8) & 255) / 255.0f,
                   static_cast<float>(nc.rgba & 255) / 255.0f};
            return true;
        }
    return false;
}

std::vector<TextRun> ParseRichText(std::string_view text, bool rich) {
    std::vector<TextRun> runs;
    if (!rich) {
        // Empty text gives one empty run here too, so callers can count on at least one run in
        // either mode.
        runs.push_back(TextRun{DecodeUtf8(text)});
        return runs;
    }
    struct Open {
        Tag tag;
        Color color;
        float size;
    };
    std::vector<Open> stack; // open tags, outermost first
    Style cur;
    std::string pending;
    // Recomputed from the whole stack because an end tag may remove an entry from the middle.
    // Later entries overwrite earlier ones, so the innermost colour and size win, and closing them
    // brings back the outer value.
    auto restyle = [&] {
        cur = Style{};
        for (const Open& o : stack) {
            if (o.tag == Tag::Bold) cur.bold = true;
            if (o.tag == Tag::Italic) cur.italic = true;
            if (o.tag == Tag::Underline) cur.underline = true;
            if (o.tag == Tag::Color) {
                cur.hasColor = true;
                cur.color = o.color;
            }
            if (o.tag == Tag::Size) cur.size = o.size;
        }
    };
    auto flush = [&] {
        if (pending.empty()) return;
        TextRun r;
        r.text = DecodeUtf8(pending);
        r.bold = cur.bold;
        r.italic = cur.italic;
        r.underline = cur.underline;
        r.hasColor = cur.hasColor;
        r.color = cur.color;
        r.size = cur.size;
        pending.clear();
        // Joins neighbours of equal style: "a<b></b>c" yields a single run "ac", because nothing
        // was pending between the two tags.
        if (!runs.empty()) {
            TextRun& last = runs.back();
            if (last.bold == r.bold && last.italic == r.italic && last.underline == r.underline &&
                last.hasColor == r.hasColor && last.color == r.color && last.size == r.size) {
                last.text += r.text;
                return;
            }
        }
        runs.push_back(std::move(r));
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            Tag tag = Tag::None;
            bool closing = false;
            std::string_view value;
            const size_t len = ReadTag(text.substr(i), tag, closing, value);
            bool used = false;
            if (len > 0 && closing) {
                // Closes the innermost open tag of its kind; a stray end tag shows as text.
                for (size_t k = stack.size(); k-- > 0;)
                    if (stack[k].tag == tag) {
                        // The text so far must leave with the old style before the stack changes.
                        // In "<b>a<i>b</b>c" the runs are bold "a", bold italic "b" and italic
                        // "c".
                        flush();
                        stack.erase(stack.begin() + static_cast<long>(k));
                        restyle();
                        used = true;
                        break;
                    }
            } else if (len > 0) {
                Open o{tag, {1, 1, 1, 1}, 0};
                bool ok = true;
                if (tag == Tag::Color) ok = ParseColor(value, o.color);
                if (tag == Tag::Size) {
                    const auto res = std::from_chars(value.data(), value.data() + value.size(), o.size);
                    // The number must fill the whole value, so "12px" is refused, and it must be
                    // above 0 because 0 stands for the label's own size.
                    ok = res.ec == std::errc() && res.ptr == value.data() + value.size() && o.size > 0;
                }
                if (ok) {
                    flush();
                    stack.push_back(o);
                    restyle();
                    used = true;
                }
            }
            // Skips the tag only when it took effect; otherwise just the '<' is copied and
            // scanning resumes at the next byte.
            if (used) {
                i += len;
                continue;
            }
        }
        // Copying single bytes cannot split a character, since the '<' byte does not occur inside
        // a multi-byte UTF-8 sequence and decoding waits for the flush.
        pending.push_back(text[i]);
        ++i;
    }
    flush();
    if (runs.empty()) runs.push_back(TextRun{});
    return runs;
}

} // namespace engine
