// Lines, boxes, areas, single pels and erasing.
#include "objects.h"

using namespace plat::gpi;

namespace {

// The lock is taken before the handle is looked up and held until f returns, so calls that come
// through here run one after another. An unknown handle gives back fail and f never runs. R is
// deduced from fail alone, which is why callers write BOOL(FALSE) or LONG(GPI_ERROR).
template <typename R, typename F>
R with_ps(HPS hps, R fail, F f) {
  Lock lock(gpi_lock());
  auto ps = ps_of(hps);
  if (!ps) return fail;
  return f(*ps);
}

// Setting line_phase to zero tells the next GpiLine that it continues nothing, so that line draws
// its first pel and starts its pattern afresh.
void move_to(PresentationSpace &ps, POINTL pt) {
  ps.state.position = pt;
  ps.line_phase = 0;
  if (ps.area_open) {
    // A move inside an area ends the figure and starts the next.
    if (!ps.figures.empty() && ps.figures.back().size() <= 1) ps.figures.pop_back();
    // The new figure has pt as its first vertex. Moves to P and then Q followed by a line to R
    // leave one figure {Q, R}, since P was dropped as a lone point.
    ps.figures.push_back({pt});
  }
}

// A line from the current position; in an area it only adds to the figure.
void line_to(PresentationSpace &ps, const Target &t, POINTL to, bool skip_first) {
  // Nothing is drawn while an area is open, so the target and skip_first go unused; the pels are
  // worked out in GpiEndArea.
  if (ps.area_open) {
    if (ps.figures.empty()) ps.figures.push_back({ps.state.position});
    ps.figures.back().push_back(to);
  } else if (t.valid()) {
    Rasterizer r(t.canvas);
    // The phase goes in by address and stays in the space, so a dash pattern can run on from one
    // call to the next.
    r.line(ps.state.position, to, ps.paint(), line_mask(ps.state.line_type), &ps.line_phase, skip_first);
  }
  // The position moves even when there is no valid target, so later lines and queries do not
  // depend on whether anything was drawn.
  ps.state.position = to;
}

}  // namespace

extern "C" {

BOOL GpiErase(HPS hps) {
  return with_ps(hps, BOOL(FALSE), [](PresentationSpace &ps) {
    Target t = target_of(ps);
    if (!t.valid()) return BOOL(TRUE);
    Paint p;
    p.fg = ps.erase_color();
    Rasterizer r(t.canvas);
    // Both ends of a span are included, hence width - 1.
    for (int y = 0; y < t.canvas.height; ++y) r.span(y, 0, t.canvas.width - 1, p);
    mark_dirty(t);
    return BOOL(TRUE);
  });
}

BOOL GpiSetCurrentPosition(HPS hps, const POINTL *pptlPoint) {
  return with_ps(hps, BOOL(FALSE), [&](PresentationSpace &ps) {
    if (!pptlPoint) return BOOL(FALSE);
    move_to(ps, *pptlPoint);
    return BOOL(TRUE);
  });
}

BOOL GpiMove(HPS hps, const POINTL *pptlPoint) { return GpiSetCurrentPosition(hps, pptlPoint); }

BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint) {
  return with_ps(hps, BOOL(FALSE), [&](PresentationSpace &ps) {
    if (!pptlPoint) return BOOL(FALSE);
    *pptlPoint = ps.state.position;
    return BOOL(TRUE);
  });
}

LONG GpiLine(HPS hps, const POINTL *pptlEndPoint) {
  return with_ps(hps, LONG(GPI_ERROR), [&](PresentationSpace &ps) {
    if (!pptlEndPoint) return LONG(GPI_ERROR);
    Target t = target_of(ps);
    // A line continuing a line leaves out its first pel, which the previous
    // line drew, so a mix such as XOR does not cancel the joints.
    line_to(ps, t, *pptlEndPoint, ps.line_phase != 0);
    mark_dirty(t);
    return LONG(GPI_OK);
  });
}

// The first line starts at the current position, not at aptlPoints[0], so n points give n lines. A
// count of zero succeeds, even with a null array.
LONG GpiPolyLine(HPS hps, LONG lCount, const POINTL *aptlPoints) {
  return with_ps(hps, LONG(GPI_ERROR), [&](PresentationSpace &ps) {
    if (lCount < 0 || (lCount > 0 && !aptlPoints)) return LONG(GPI_ERROR);
    Target t = target_of(ps);
    for (LONG i = 0; i < lCount; ++i) line_to(ps, t, aptlPoints[i], ps.line_phase != 0);
    mark_dirty(t);
    return LONG(GPI_OK);
  });
}

LONG GpiBox(HPS hps, LONG lControl, const POINTL *pptlPoint, LONG lHRound, LONG lVRound) {
  return with_ps(hps, LONG(GPI_ERROR), [&](PresentationSpace &ps) {
    if (!pptlPoint || (lControl != DRO_FILL && lControl != DRO_OUTLINE && lControl != DRO_OUTLINEFILL))
      return LONG(GPI_ERROR);
    const POINTL a = ps.state.position, b = *pptlPoint;
    if (ps.area_open) {
      // From (0,0) to (10,5) this stores (0,0), (10,0), (10,5), (0,5), and GpiEndArea closes the
      // last side. The rounding arguments have no effect here. The lone point pushed next keeps
      // later lines from being joined to the box.
      ps.figures.push_back({a, {b.x, a.y}, b, {a.x, b.y}});
      ps.figures.push_back({a});
      return LONG(GPI_OK);
    }
    Target t = target_of(ps);
    if (!t.valid()) return LONG(GPI_OK);
    const Bounds bounds = Bounds::of(t.canvas);
    Rasterizer r(t.canvas);
    Paint fill = ps.paint();
    Paint solid = fill;
    solid.pattern = nullptr;
    const bool want_fill = lControl & DRO_FILL, want_outline = lControl & DRO_OUTLINE;
    SpanSet area, outline;
    box_pels(a, b, lHRound, lVRound, bounds, want_fill ? &area : nullptr, want_outline ? &outline : nullptr);
    if (want_fill) {
      // Taking the outline out of the fill paints no pel twice, which under a mix such as XOR
      // would undo the first painting.
      if (want_outline) area.subtract(outline);
      r.spans(area, fill);
    }
    if (want_outline) {
      const uint16_t mask = line_mask(ps.state.line_type);
      const bool square = lHRound == 0 || lVRound == 0;
      // A solid or rounded outline is painted from its spans, so a rounded box shows an unbroken
      // edge for whatever line type has a nonzero mask. A square box with a broken line type needs
      // the ordered path, because spans do not say where along the edge a pel lies.
      if (mask == 0xFFFF || !square) {
        if (mask != 0) r.spans(outline, solid);
      } else {
        // A phase of its own starts the pattern anew for the box and leaves the current line's
        // phase alone.
        uint32_t phase = 0;
        r.styled(box_outline_path(a, b, bounds), solid, mask, &phase);
      }
    }
    mark_dirty(t);
    return LONG(GPI_OK);
  });
}

BOOL GpiBeginArea(HPS hps, ULONG flOptions) {
  return with_ps(hps, BOOL(FALSE), [&](PresentationSpace &ps) {
    // Areas do not nest, and an unknown option bit is refused before any state changes.
    if (ps.area_open || (flOptions & ~ULONG(BA_BOUNDARY | BA_WINDING))) return BOOL(FALSE);
    ps.area_open = true;
    ps.area_options = flOptions;
    // The first figure begins at the current position, so lines may follow at once without a move.
    ps.figures.assign(1, {ps.state.position});
    return BOOL(TRUE);
  });
}

LONG GpiEndArea(HPS hps) {
  return with_ps(hps, LONG(GPI_ERROR), [](PresentationSpace &ps) {
    if (!ps.area_open) return LONG(GPI_ERROR);
    // Closed before the target is checked, so the area ends even when there is nothing to draw on.
    ps.area_open = false;
    // Figures of a lone point (a move and nothing drawn from it) are no area.
    std::vector<std::vector<POINTL>> figures;
    for (auto &fig : ps.figures)
      if (fig.size() >= 2) figures.push_back(std::move(fig));
    ps.figures.clear();
    Target t = target_of(ps);
    if (!t.valid()) return LONG(GPI_OK);
    const Bounds bounds = Bounds::of(t.canvas);
    Rasterizer r(t.canvas);
    SpanSet pels;
    polygon_pels(figures, ps.area_options & BA_WINDING, bounds, pels);
    r.spans(pels, ps.paint());
    if (ps.area_options & BA_BOUNDARY) {
      const uint16_t mask = line_mask(ps.state.line_type);
      Paint solid = ps.paint();
      solid.pattern = nullptr;
      for (const auto &fig : figures) {
        uint32_t phase = 0;
        // The modulo adds the closing side: three points give 0-1, 1-2 and 2-0.
        for (size_t i = 0; i < fig.size() && fig.size() > 1; ++i)
          r.line(fig[i], fig[(i + 1) % fig.size()], solid, mask, &phase, i != 0);
      }
    }
    mark_dirty(t);
    return LONG(GPI_OK);
  });
}

LONG GpiSetPel(HPS hps, const POINTL *pptlPoint) {
  return with_ps(hps, LONG(GPI_ERROR), [&](PresentationSpace &ps) {
    if (!pptlPoint) return LONG(GPI_ERROR);
    Target t = target_of(ps);
    if (t.valid()) {
      Paint p = ps.paint();
      p.pattern = nullptr;
      Rasterizer(t.canvas).plot(pptlPoint->x, pptlPoint->y, p);
      mark_dirty(t);
    }
    return LONG(GPI_OK);
  });
}

LONG GpiQueryPel(HPS hps, const POINTL *pptlPoint) {
  return with_ps(hps, LONG(CLR_ERROR), [&](PresentationSpace &ps) -> LONG {
    if (!pptlPoint) return CLR_ERROR;
    Target t = target_of(ps);
    if (!t.valid()) return CLR_ERROR;
    const Canvas &c = t.canvas;
    const LONG x = pptlPoint->x, y = pptlPoint->y;
    bool on_image = false;
    // The right and top edges are excluded: xLeft 0 and xRight 10 accept x from 0 to 9. This test
    // comes before c.pel reads the image.
    for (const RECTL &rc : c.clip) on_image = on_image || (x >= rc.xLeft && x < rc.xRight && y >= rc.yBottom && y < rc.yTop);
    if (!on_image) return CLR_ERROR;
    const Rgb rgb = *c.pel(x, y) & 0xFFFFFF;
    const ColorTable &ct = ps.state.colors;
    if (ct.rgb) return LONG(rgb);
    // With an indexed table the answer is the lowest index holding exactly this colour; failing
    // that, the nearest classic index.
    for (size_t i = 0; i < ct.table.size(); ++i)
      if (ct.table[i] == rgb) return LONG(i);
    return nearest_classic_index(rgb);
  });
}

}  // extern "C"
