/*
 * Cuts and clips rectangles to find what part of an area shows. The region functions apply the two
 * rectangle operations piece by piece, and `visible_rectangles` starts from the clipped area and
 * takes each cover away in turn. Since the pieces of one cut do not overlap, the result of further
 * cuts does not either.
 */
#include "host/window_services/visible_rects.h"

#include <algorithm>

namespace host::windows {

ws_rect intersect(const ws_rect& a, const ws_rect& b) {
    int x1 = std::max(a.x, b.x), y1 = std::max(a.y, b.y);
    int x2 = std::min(a.right(), b.right()), y2 = std::min(a.bottom(), b.bottom());
    // Rectangles that only touch share no pixel and give an empty result.
    if (x2 <= x1 || y2 <= y1 || a.empty() || b.empty()) return {};
    return {x1, y1, x2 - x1, y2 - y1};
}

region subtract(const ws_rect& a, const ws_rect& b) {
    if (a.empty()) return {};
    ws_rect o = intersect(a, b);
    if (o.empty()) return {a};
    region out;
    // Cutting {2,3,4,5} out of {0,0,10,10} gives {0,0,10,3}, {0,3,2,5}, {6,3,4,5} and {0,8,10,2}.
    // The bands above and below take the full width, the side pieces only the height of the
    // overlap, so no corner is counted twice.
    if (o.y > a.y) out.push_back({a.x, a.y, a.w, o.y - a.y});
    if (o.x > a.x) out.push_back({a.x, o.y, o.x - a.x, o.h});
    if (o.right() < a.right()) out.push_back({o.right(), o.y, a.right() - o.right(), o.h});
    if (o.bottom() < a.bottom()) out.push_back({a.x, o.bottom(), a.w, a.bottom() - o.bottom()});
    return out;
}

void sort_rects(region& r) {
    std::sort(r.begin(), r.end(),
              [](const ws_rect& p, const ws_rect& q) { return p.y != q.y ? p.y < q.y : p.x < q.x; });
}

region subtract(const region& from, const ws_rect& cut) {
    region out;
    for (const ws_rect& piece : from)
        for (const ws_rect& rest : subtract(piece, cut)) out.push_back(rest);
    sort_rects(out);
    return out;
}

region subtract(const region& from, const region& cut) {
    region out = from;
    for (const ws_rect& c : cut) {
        if (out.empty()) break;
        out = subtract(out, c);
    }
    return out;
}

region intersect(const region& r, const ws_rect& clip) {
    region out;
    for (const ws_rect& piece : r) {
        ws_rect o = intersect(piece, clip);
        if (!o.empty()) out.push_back(o);
    }
    return out;
}

long long area(const region& r) {
    long long sum = 0;
    for (const ws_rect& piece : r) sum += piece.area();
    return sum;
}

region visible_rectangles(const ws_rect& area, std::span<const ws_rect> covers, const ws_rect& clip) {
    ws_rect start = intersect(area, clip);
    if (start.empty()) return {};
    region out{start};
    for (const ws_rect& c : covers) {
        if (out.empty()) break;
        out = subtract(out, c);
    }
    sort_rects(out);
    return out;
}

}  // namespace host::windows
