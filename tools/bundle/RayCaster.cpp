/*
 * Renders ellipsoids by casting parallel rays, at most one per pixel at first and four more for
 * each outline pixel, and blends the result over an existing premultiplied picture. The
 * constructor converts each solid once to a space where it is a unit sphere and lists for each row
 * the solids that may cover it. castOnto samples through shadeAt, which finds and cuts the hits,
 * sorts them by depth and composites the colours from surfaceColour. It then finds outlines by
 * comparing ids. Framing and pose are kept as references and must outlive the caster.
 */
#include "RayCaster.h"

#include "Framing.h"
#include "Pose.h"

#include <algorithm>
#include <cmath>

namespace {

struct Hit {
    // Distance along the ray towards the viewer, so the greatest depth is the nearest hit.
    double depth { 0 };
    // Index into m_solids, not into the list the caller gave, since solids outside the picture are
    // dropped.
    int solid { -1 };
    bool cutFace { false };
    Vec3 point;
};

// Clamping is needed because highlights can push a colour above 1, which would spill into the next
// channel. Rounding is to nearest: 0.5 gives 128.
std::uint32_t packPremultiplied(double r, double g, double b, double a)
{
    auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
    return channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

}

RayCaster::RayCaster(std::vector<Solid> const& solids, Framing const& framing, Pose const& pose, int width, int height)
    : m_framing(framing)
    , m_pose(pose)
    , m_width(width)
    , m_height(height)
    , m_unitsPerPixelX(Framing::contentWidth / width)
    , m_unitsPerPixelY(Framing::contentHeight / height)
{
    for (auto const& solid : solids) {
        ContentRect box = framing.boxOf(pose.camera, solid);
        Prepared prepared;
        prepared.solid = solid;
        // Dividing by the radii turns the ellipsoid into a unit sphere, so no radius may be zero.
        // Depth stays in world units because the ray direction is divided too and not normalized
        // again.
        Vec3 inverse { 1 / solid.radii.x, 1 / solid.radii.y, 1 / solid.radii.z };
        prepared.unitRight = scaled(pose.camera.right(), inverse);
        prepared.unitUp = scaled(pose.camera.up(), inverse);
        prepared.centre = scaled(solid.centre, inverse);
        prepared.direction = scaled(pose.camera.towardsViewer(), inverse);
        prepared.inverseSquares = scaled(inverse, inverse);
        prepared.directionSquare = dot(prepared.direction, prepared.direction);
        // One pixel of margin on each side covers rounding, and the clamps keep the rows within
        // m_rows. A box wholly outside the picture ends up with left > right or top > bottom and
        // is dropped.
        prepared.left = std::max(0, static_cast<int>(std::floor(box.x / m_unitsPerPixelX)) - 1);
        prepared.top = std::max(0, static_cast<int>(std::floor(box.y / m_unitsPerPixelY)) - 1);
        prepared.right = std::min(width - 1, static_cast<int>(std::ceil((box.x + box.width) / m_unitsPerPixelX)) + 1);
        prepared.bottom = std::min(height - 1, static_cast<int>(std::ceil((box.y + box.height) / m_unitsPerPixelY)) + 1);
        if (prepared.left <= prepared.right && prepared.top <= prepared.bottom)
            m_solids.push_back(prepared);
    }
    // Each row lists only the solids that can cover it.
    m_rows.resize(static_cast<std::size_t>(height));
    for (int index = 0; index < static_cast<int>(m_solids.size()); ++index)
        for (int y = m_solids[index].top; y <= m_solids[index].bottom; ++y)
            m_rows[static_cast<std::size_t>(y)].push_back(index);
}

// Returns straight colour with the tissue's alpha, which shadeAt multiplies in. The id is left
// unset.
RayCaster::Shade RayCaster::surfaceColour(Prepared const& prepared, Vec3 normal, bool cutFace, double px, double py) const
{
    TissueColour base = colourOfTissue(prepared.solid.tissue, prepared.solid.legendIndex);
    Camera const& camera = m_pose.camera;
    if (m_pose.skinLook > 0) {
        double t = m_pose.skinLook;
        base = { base.r + (0.82 - base.r) * t, base.g + (0.58 - base.g) * t, base.b + (0.45 - base.b) * t, base.alpha };
    }
    Shade shade;
    shade.a = base.alpha;
    // The stripes follow px + py, so they run diagonally, and they scale with the picture: at 600
    // pixels wide they repeat every 8 pixels, of which 2.2 are darker.
    if (cutFace) {
        // Cut faces are flat and hatched, so a section reads as a section.
        double stripe = std::fmod(px + py + 4096.0, 7.0 * m_width / 600.0 + 1.0) < 1.6 * m_width / 600.0 + 0.6 ? 0.62 : 0.88;
        shade.r = base.r * stripe;
        shade.g = base.g * stripe;
        shade.b = base.b * stripe;
        return shade;
    }
    Vec3 light = normalized(camera.right() * -0.45 + camera.up() * 0.6 + camera.towardsViewer() * 0.65);
    Vec3 half = normalized(light + camera.towardsViewer());
    double diffuse = std::max(0.0, dot(normal, light));
    double highlight = std::max(0.0, dot(normal, half));
    double cube = highlight * highlight * highlight;
    double power = cube * cube;
    power *= power;
    power *= power; // highlight^24
    double specular = power * (prepared.solid.tissue == Tissue::MapRegion ? 0.0 : 0.28);
    double flatness = prepared.solid.tissue == Tissue::MapRegion ? 0.75 : 0.0;
    double lit = (0.32 + 0.72 * diffuse) * (1 - flatness) + flatness;
    // A darker rim gives each solid an outline against its neighbours.
    double facing = std::fabs(dot(normal, camera.towardsViewer()));
    // The factor reaches 0.99 at facing 0.22, so it meets the plain 1.0 without a visible step; at
    // the very edge it is 0.55.
    double rim = facing < 0.22 ? 0.55 + 2.0 * facing : 1.0;
    shade.r = (base.r * lit + specular) * rim;
    shade.g = (base.g * lit + specular) * rim;
    shade.b = (base.b * lit + specular) * rim;
    return shade;
}

// Returns premultiplied colour, or an id of -1 with alpha 0 where no solid is hit.
RayCaster::Shade RayCaster::shadeAt(double px, double py) const
{
    Camera const& camera = m_pose.camera;
    double u = px * m_unitsPerPixelX;
    double v = py * m_unitsPerPixelY;
    // The picture's middle lands on the framing centre, and y changes sign because pixel rows
    // count downwards.
    double sx = (u - Framing::contentWidth / 2) / m_framing.scale() + camera.screenX(m_framing.centre());
    double sy = -(v - Framing::contentHeight / 2) / m_framing.scale() + camera.screenY(m_framing.centre());
    Vec3 base = camera.right() * sx + camera.up() * sy;
    Vec3 direction = camera.towardsViewer();
    int ix = static_cast<int>(px);
    int iy = static_cast<int>(py);

    Hit hits[64];
    int hitCount = 0;
    double xrayPath = 0;
    if (iy < 0 || iy >= m_height)
        return {};
    for (int index : m_rows[static_cast<std::size_t>(iy)]) {
        Prepared const& prepared = m_solids[index];
        if (ix < prepared.left || ix > prepared.right)
            continue;
        // The ray point a + b * depth lies on the unit sphere where its squared length is 1, which
        // gives the quadratic below. A ray that only grazes the sphere counts as a miss.
        Vec3 a = prepared.unitRight * sx + prepared.unitUp * sy - prepared.centre;
        Vec3 const& b = prepared.direction;
        double qa = prepared.directionSquare;
        double qb = 2 * dot(a, b);
        double qc = dot(a, a) - 1;
        double discriminant = qb * qb - 4 * qa * qc;
        if (discriminant <= 0)
            continue;
        double root = std::sqrt(discriminant);
        double near = (-qb + root) / (2 * qa);
        double far = (-qb - root) / (2 * qa);
        bool cutFace = false;
        // A point at depth d is cut away when alpha + beta * d exceeds the offset. With alpha 2,
        // beta 0.5 and offset 5 the limit is 6, so a solid from far 4 to near 8 keeps 4 to 6 and
        // shows its cut face at 6.
        if (m_pose.cut) {
            double alpha = dot(base, m_pose.cut->normal);
            double beta = dot(direction, m_pose.cut->normal);
            if (std::fabs(beta) < 1e-12) {
                if (alpha > m_pose.cut->offset)
                    continue;
            } else {
                double limit = (m_pose.cut->offset - alpha) / beta;
                if (beta > 0) {
                    if (limit < far)
                        continue;
                    if (limit < near) {
                        near = limit;
                        cutFace = true;
                    }
                } else {
                    // Here the removed side lies away from the viewer, so the front surface stays
                    // and only the back is shortened.
                    if (limit > near)
                        continue;
                    far = std::max(far, limit);
                }
            }
        }
        double density = prepared.solid.tissue == Tissue::Bone ? 3.0 : 1.0;
        xrayPath += (near - far) * density;
        if (hitCount < 64)
            hits[hitCount++] = { near, index, cutFace, base + direction * near };
    }
    Shade result;
    if (hitCount == 0)
        return result;
    std::sort(hits, hits + hitCount, [](Hit const& l, Hit const& r) { return l.depth > r.depth; });
    // Composite front to back until an opaque surface is met.
    double transmitted = 1;
    for (int i = 0; i < hitCount && transmitted > 0.002; ++i) {
        Prepared const& prepared = m_solids[hits[i].solid];
        Vec3 normal = hits[i].cutFace ? m_pose.cut->normal * -1.0
                                      : normalized(scaled(hits[i].point - prepared.solid.centre, prepared.inverseSquares));
        Shade shade = surfaceColour(prepared, normal, hits[i].cutFace, px, py);
        // The front hit decides the id. The low bit sets a cut face apart from the curved surface
        // of the same solid, so the border between them is smoothed as an outline.
        if (result.id < 0)
            result.id = hits[i].solid * 2 + (hits[i].cutFace ? 1 : 0);
        // Each layer adds its colour times what the layers before it let through: alpha 0.6 in
        // front of alpha 1 contributes 0.6 and then 0.4, for a total alpha of 1.
        result.r += transmitted * shade.a * shade.r;
        result.g += transmitted * shade.a * shade.g;
        result.b += transmitted * shade.a * shade.b;
        result.a += transmitted * shade.a;
        transmitted *= 1 - shade.a;
    }
    if (m_pose.xray > 0) {
        // The x-ray look: brightness grows with the path through the solids.
        double film = 1 - std::exp(-xrayPath * 0.045 / std::max(1.0, m_framing.radius() / 10));
        double t = m_pose.xray;
        result.r = result.r * (1 - t) + t * (0.10 + 0.85 * film);
        result.g = result.g * (1 - t) + t * (0.14 + 0.86 * film);
        result.b = result.b * (1 - t) + t * (0.22 + 0.78 * film);
        result.a = result.a * (1 - t) + t;
    }
    return result;
}

void RayCaster::castOnto(std::uint32_t* pixels, int strideInPixels) const
{
    auto blend = [&](std::uint32_t& pixel, Shade const& shade) {
        if (shade.a <= 0)
            return;
        double under = 1 - std::min(1.0, shade.a);
        double dr = ((pixel >> 16) & 0xff) / 255.0;
        double dg = ((pixel >> 8) & 0xff) / 255.0;
        double db = (pixel & 0xff) / 255.0;
        double da = (pixel >> 24) / 255.0;
        pixel = packPremultiplied(shade.r + dr * under, shade.g + dg * under, shade.b + db * under, shade.a + da * under);
    };
    std::size_t count = static_cast<std::size_t>(m_width) * m_height;
    // Holds slots in shades, not Shade ids; -1 marks background.
    std::vector<int> ids(count, -1);
    std::vector<Shade> shades;
    std::vector<std::size_t> covered;
    for (int y = 0; y < m_height; ++y) {
        if (m_rows[static_cast<std::size_t>(y)].empty())
            continue;
        for (int x = 0; x < m_width; ++x) {
            Shade shade = shadeAt(x + 0.5, y + 0.5);
            if (shade.id < 0 && shade.a <= 0)
                continue;
            std::size_t at = static_cast<std::size_t>(y) * m_width + x;
            ids[at] = static_cast<int>(shades.size());
            shades.push_back(shade);
            covered.push_back(at);
        }
    }
    auto idAt = [&](int x, int y) {
        int slot = ids[static_cast<std::size_t>(y) * m_width + x];
        return slot < 0 ? -1 : shades[static_cast<std::size_t>(slot)].id;
    };
    auto isEdge = [&](int x, int y) {
        int id = idAt(x, y);
        return (x + 1 < m_width && idAt(x + 1, y) != id) || (y + 1 < m_height && idAt(x, y + 1) != id) || (x > 0 && idAt(x - 1, y) != id) || (y > 0 && idAt(x, y - 1) != id);
    };
    auto superSampled = [&](int x, int y) {
        // Outlines get four samples, so edges are smooth.
        Shade sum;
        // Samples that miss add nothing, so alpha doubles as coverage: two hits of four on an
        // opaque solid give 0.5.
        for (double oy : { 0.25, 0.75 })
            for (double ox : { 0.25, 0.75 }) {
                Shade sample = shadeAt(x + ox, y + oy);
                sum.r += sample.r / 4;
                sum.g += sample.g / 4;
                sum.b += sample.b / 4;
                sum.a += sample.a / 4;
            }
        return sum;
    };
    // Background pixels next to a solid are outline pixels too.
    std::vector<std::size_t> edges;
    for (std::size_t at : covered) {
        int x = static_cast<int>(at % m_width);
        int y = static_cast<int>(at / m_width);
        for (auto [dx, dy] : { std::pair { 0, 0 }, { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 } }) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= m_width || ny >= m_height)
                continue;
            std::size_t neighbour = static_cast<std::size_t>(ny) * m_width + nx;
            // A covered neighbour is left out here because it gets its own turn as the middle
            // pixel.
            if ((neighbour == at || ids[neighbour] < 0) && isEdge(nx, ny))
                edges.push_back(neighbour);
        }
    }
    std::sort(edges.begin(), edges.end());
    // A background pixel can be reached from several covered neighbours, and blending it twice
    // would make the outline too heavy.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<bool> isEdgePixel(count, false);
    for (std::size_t at : edges)
        isEdgePixel[at] = true;
    // Inner pixels reuse their first sample; outline pixels wait for the loop below, so none is
    // blended twice.
    for (std::size_t at : covered)
        if (!isEdgePixel[at])
            blend(pixels[(at / m_width) * strideInPixels + at % m_width], shades[static_cast<std::size_t>(ids[at])]);
    for (std::size_t at : edges) {
        int x = static_cast<int>(at % m_width);
        int y = static_cast<int>(at / m_width);
        blend(pixels[static_cast<std::size_t>(y) * strideInPixels + x], superSampled(x, y));
    }
}
