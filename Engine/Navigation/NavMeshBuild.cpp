// The Recast side of the navigation service: walkable triangles and carved obstacles to a Detour
// mesh, one tile for the whole level or a grid of tiles.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <memory>

#include "Engine/Navigation/NavMeshInternal.h"

namespace Engine::NavMeshInternal {

namespace {

// Keeps Recast's last error message so the service can put it on its error line.
class BuildContext : public rcContext {
 public:
  // Passing true switches logging on; with it off, Recast would not call doLog and lastError would
  // stay empty.
  BuildContext() : rcContext(true) {}
  std::string lastError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    // Each error replaces the one before, so the last one logged is what BuildDetourMesh appends
    // to its own message. A negative length counts as zero.
    if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(len > 0 ? len : 0));
  }
};

// These deleters hand each object back to the library that allocated it, so the early returns in
// BuildTile and BuildDetourMesh release whatever has been built so far.
struct FreeHeightfield {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompact {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeContours {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePolyMesh {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct FreeDetail {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
struct FreeNavMesh {
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};

constexpr long long kMaxCellsPerTile = 4096LL * 4096LL;
// With 22 bits used here, 10 remain for the salt, the fewest Detour accepts when it sets up a
// mesh.
constexpr int kDetourRefBits = 22;  // tile + polygon bits of a 32-bit dtPolyRef (salt takes the rest)

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// All walkable meshes as one vertex and index array, degenerate triangles dropped.
struct Soup {
  std::vector<float> verts;
  std::vector<int> tris;
  // One area per triangle. Gather leaves this empty; BuildDetourMesh fills it from the slope test.
  std::vector<unsigned char> areas;
  std::vector<float> triBounds;  // per triangle: min x, min z, max x, max z
  float bmin[3], bmax[3];
};

// Checks the input and fills an empty soup. It stops at the first bad mesh, index or obstacle and
// names it in error.
bool Gather(const NavMeshGeometry& g, Soup& soup, std::string& error) {
  if (g.walkable.empty()) {
    error = "no walkable meshes given";
    return false;
  }
  int dropped = 0;
  for (size_t m = 0; m < g.walkable.size(); ++m) {
    const NavMeshSource& src = g.walkable[m];
    if (src.vertices.empty() || src.indices.empty()) {
      error = fmt::format("walkable mesh {} is empty ({} vertices, {} indices)", m, src.vertices.size(),
                          src.indices.size());
      return false;
    }
    if (src.indices.size() % 3 != 0) {
      error = fmt::format("walkable mesh {} has {} indices, not a multiple of 3", m, src.indices.size());
      return false;
    }
    for (size_t v = 0; v < src.vertices.size(); ++v)
      if (!Finite(src.vertices[v])) {
        error = fmt::format("walkable mesh {} vertex {} is not a finite point", m, v);
        return false;
      }
    for (size_t i = 0; i < src.indices.size(); ++i)
      if (src.indices[i] < 0 || static_cast<size_t>(src.indices[i]) >= src.vertices.size()) {
        error = fmt::format("walkable mesh {} index {} is {}, outside its {} vertices", m, i, src.indices[i],
                            src.vertices.size());
        return false;
      }
    // Indices are local to their mesh, so they are shifted by the vertices already stored. After a
    // first mesh of 4 vertices, index 2 of the second becomes 6.
    const int base = static_cast<int>(soup.verts.size() / 3);
    for (const glm::vec3& v : src.vertices) soup.verts.insert(soup.verts.end(), {v.x, v.y, v.z});
    for (size_t t = 0; t + 2 < src.indices.size(); t += 3) {
      const glm::vec3& a = src.vertices[src.indices[t]];
      const glm::vec3& b = src.vertices[src.indices[t + 1]];
      const glm::vec3& c = src.vertices[src.indices[t + 2]];
      // The cross product's length is twice the triangle's area. A dropped triangle adds neither
      // indices nor bounds, which keeps tris (3 per triangle) and triBounds (4 per triangle) in
      // step.
      if (glm::length(glm::cross(b - a, c - a)) <= 1e-8f) {
        ++dropped;
        continue;
      }
      soup.tris.insert(soup.tris.end(), {base + src.indices[t], base + src.indices[t + 1], base + src.indices[t + 2]});
      soup.triBounds.insert(soup.triBounds.end(), {std::min({a.x, b.x, c.x}), std::min({a.z, b.z, c.z}),
                                                   std::max({a.x, b.x, c.x}), std::max({a.z, b.z, c.z})});
    }
  }
  if (soup.tris.empty()) {
    error = fmt::format("every one of the {} walkable triangles is degenerate (zero area)", dropped);
    return false;
  }
  // Bounds of the triangles actually used (unreferenced vertices do not widen the grid).
  for (int k = 0; k < 3; ++k) {
    // Starts from a vertex that is in use; the check above ensures there is at least one triangle.
    soup.bmin[k] = soup.verts[soup.tris[0] * 3 + k];
    soup.bmax[k] = soup.bmin[k];
  }
  for (int idx : soup.tris)
    for (int k = 0; k < 3; ++k) {
      soup.bmin[k] = std::min(soup.bmin[k], soup.verts[idx * 3 + k]);
      soup.bmax[k] = std::max(soup.bmax[k], soup.verts[idx * 3 + k]);
    }
  for (size_t o = 0; o < g.obstacles.size(); ++o) {
    const NavMeshObstacle& ob = g.obstacles[o];
    if (!Finite(ob.center) || !Finite(ob.size) || !std::isfinite(ob.yawDegrees) || ob.size.x <= 0 ||
        ob.size.y <= 0 || ob.size.z <= 0) {
      error = fmt::format("obstacle {} needs a finite centre and a positive size", o);
      return false;
    }
  }
  return true;
}

// Footprint corners of an obstacle box, world space (x, y, z triples; y unused by Recast).
std::vector<float> Footprint(const NavMeshObstacle& ob) {
  const float yaw = glm::radians(ob.yawDegrees);
  const float c = std::cos(yaw), s = std::sin(yaw);
  const float hx = ob.size.x * 0.5f, hz = ob.size.z * 0.5f;
  // The corners go round the box in order, so the outline is the convex polygon that Recast's
  // marking call needs.
  const float local[4][2] = {{-hx, -hz}, {hx, -hz}, {hx, hz}, {-hx, hz}};
  std::vector<float> out;
  // Turns each corner by the yaw, then moves it to the centre. For a box 4 by 2 turned 90 degrees,
  // corner (-2, -1) lands at offset (-1, 2), so the long side now runs along z.
  for (auto& p : local)
    out.insert(out.end(), {ob.center.x + p[0] * c + p[1] * s, ob.center.y, ob.center.z - p[0] * s + p[1] * c});
  return out;
}

struct TileResult {
  // Allocated by Detour in BuildTile. Whoever receives it must pass it to the mesh or free it with
  // dtFree.
  unsigned char* data = nullptr;
  int size = 0;
  int polys = 0;
  int verts = 0;
};

// Builds one tile's Detour data; an empty result (no data) for a tile with no walkable area.
bool BuildTile(BuildContext& ctx, const Soup& soup, const NavMeshGeometry& g, const NavMeshBuildSettings& s,
               rcConfig cfg, int tx, int ty, TileResult& out, std::string& error) {
  // Triangles that touch the tile (with its border).
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  const size_t nt = soup.tris.size() / 3;
  for (size_t t = 0; t < nt; ++t) {
    const float* b = &soup.triBounds[t * 4];
    // Compares ground rectangles in x and z only. A triangle that just touches the edge is kept,
    // and one that spans several tiles goes into each of them.
    if (b[2] < cfg.bmin[0] || b[0] > cfg.bmax[0] || b[3] < cfg.bmin[2] || b[1] > cfg.bmax[2]) continue;
    // The indices still refer to the whole soup, which is why its full vertex array goes to the
    // rasterizer.
    tris.insert(tris.end(), {soup.tris[t * 3], soup.tris[t * 3 + 1], soup.tris[t * 3 + 2]});
    areas.push_back(soup.areas[t]);
  }
  if (tris.empty()) return true;

  std::unique_ptr<rcHeightfield, FreeHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "out of memory for the height field";
    return false;
  }
  // Triangles that are too steep go in as well, marked RC_NULL_AREA: nobody can stand on them, but
  // they still block the space they fill.
  if (!rcRasterizeTriangles(&ctx, soup.verts.data(), static_cast<int>(soup.verts.size() / 3), tris.data(),
                            areas.data(), static_cast<int>(areas.size()), *solid, cfg.walkableClimb)) {
    error = "could not rasterize the walkable triangles";
    return false;
  }
  // This filter makes low steps on walkable ground walkable, so it must run before the two that
  // remove ledges and places with too little headroom; run later, it could bring back spans they
  // had ruled out.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    error = "could not build the compact height field";
    return false;
  }
  // The compact field holds all that the later stages need, so the larger structure's memory is
  // returned early.
  solid.reset();
  // Carve before eroding, so the agent radius also keeps agents off the obstacles' sides. The
  // height range reaches down by the climb height: a box resting on the floor carves that floor.
  for (const NavMeshObstacle& ob : g.obstacles) {
    std::vector<float> fp = Footprint(ob);
    // For a box 2 m high centred at y = 1, with a climb of 0.4 and cellHeight 0.1, the carved
    // range is -0.5 to 2, which includes a floor at y = 0.
    rcMarkConvexPolyArea(&ctx, fp.data(), 4, ob.center.y - ob.size.y * 0.5f - s.agentMaxClimb - cfg.ch,
                         ob.center.y + ob.size.y * 0.5f, RC_NULL_AREA, *chf);
  }
  // The order matters: erosion shrinks the area first, the distance field measures what is left,
  // and the regions are grown from that field. The || chain stops at the first failure.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "could not partition the walkable area into regions";
    return false;
  }
  std::unique_ptr<rcContourSet, FreeContours> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    error = "could not trace the region contours";
    return false;
  }
  // Erosion or the minimum region size can leave nothing of a tile. That is a success without
  // data, not an error.
  if (cset->nconts == 0) return true;
  std::unique_ptr<rcPolyMesh, FreePolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
    error = "could not build the polygon mesh";
    return false;
  }
  std::unique_ptr<rcPolyMeshDetail, FreeDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    error = "could not build the detail mesh";
    return false;
  }
  if (pmesh->npolys == 0) return true;
  // Detour indexes a tile's vertices with 16 bits and would refuse this tile anyway; checking here
  // gives a message that says what to change.
  if (pmesh->nverts >= 0xffff) {
    error = fmt::format("tile ({}, {}) has {} vertices, more than a tile can hold; set a smaller tileSize", tx,
                        ty, pmesh->nverts);
    return false;
  }
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = 1;  // walkable: passes the default filter

  dtNavMeshCreateParams p;
  // Fields not set below stay zero, so the tile has no off-mesh connections.
  std::memset(&p, 0, sizeof(p));
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = pmesh->flags;
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = dmesh->verts;
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  // Detour takes these three in metres, whereas the cfg fields of the same names count cells.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.agentMaxClimb;
  p.tileX = tx;
  p.tileY = ty;
  p.tileLayer = 0;
  // The polygon mesh's bounds leave out the border that cfg's bounds include, so neighbouring
  // tiles meet exactly at their shared edge.
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  if (!dtCreateNavMeshData(&p, &out.data, &out.size)) {
    error = fmt::format("Detour refused the data of tile ({}, {})", tx, ty);
    return false;
  }
  out.polys = pmesh->npolys;
  out.verts = pmesh->nverts;
  return true;
}

}  // namespace

// Returns the first problem found, or an empty string when the settings can be used.
std::string CheckSettings(const NavMeshBuildSettings& s) {
  // The isfinite test matters because infinity would pass the comparison alone.
  auto positive = [](float v) { return std::isfinite(v) && v > 0; };
  if (!positive(s.cellSize) || !positive(s.cellHeight)) return "cellSize and cellHeight must be positive";
  if (!std::isfinite(s.agentRadius) || s.agentRadius < 0) return "agentRadius must be zero or positive";
  if (!positive(s.agentHeight)) return "agentHeight must be positive";
  // Recast needs at least three cells of headroom. With cellHeight 0.1, a height of 0.25 gives 2.5
  // and is refused.
  if (s.agentHeight / s.cellHeight < 3.f) return "agentHeight must be at least three cellHeights";
  if (!std::isfinite(s.agentMaxClimb) || s.agentMaxClimb < 0) return "agentMaxClimb must be zero or positive";
  if (!std::isfinite(s.agentMaxSlope) || s.agentMaxSlope < 0 || s.agentMaxSlope >= 90)
    return "agentMaxSlope must be from 0 to below 90 degrees";
  if (s.tileSize != 0 && (s.tileSize < 16 || s.tileSize > 1024)) return "tileSize must be 0 or 16 to 1024 cells";
  if (!std::isfinite(s.minRegionSize) || s.minRegionSize < 0) return "minRegionSize must be zero or positive";
  if (!std::isfinite(s.maxEdgeLength) || s.maxEdgeLength < 0) return "maxEdgeLength must be zero or positive";
  if (s.maxAgents < 1 || s.maxAgents > 4096) return "maxAgents must be 1 to 4096";
  // The enum has a fixed integer type, so a cast can carry a value that is neither of the two.
  if (s.avoidance != NavAvoidance::Full && s.avoidance != NavAvoidance::Scaled) return "avoidance must be Full or Scaled";
  if (!std::isfinite(s.avoidanceNear) || s.avoidanceNear < 0) return "avoidanceNear must be zero or positive";
  return {};
}

dtNavMesh* BuildDetourMesh(const NavMeshGeometry& geometry, const NavMeshBuildSettings& s, NavMeshStats& stats,
                           std::string& error) {
  // Checks the settings, gathers the triangles, sizes the grid, then builds and adds the tiles one
  // by one. The caller owns the returned mesh and frees it with dtFreeNavMesh; null means failure,
  // with the reason in error.
  stats = {};
  if (std::string bad = CheckSettings(s); !bad.empty()) {
    error = "bad settings: " + bad;
    return nullptr;
  }
  Soup soup;
  if (!Gather(geometry, soup, error)) return nullptr;

  BuildContext ctx;
  // Recast's marking call changes only triangles within the slope limit, so all must start as not
  // walkable.
  soup.areas.assign(soup.tris.size() / 3, RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, s.agentMaxSlope, soup.verts.data(), static_cast<int>(soup.verts.size() / 3),
                          soup.tris.data(), static_cast<int>(soup.areas.size()), soup.areas.data());

  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so rounding never lets an agent through
  // where it does not fit. The defaults give 20 cells of height, 4 of climb and 3 of radius: 0.5 /
  // 0.2 is 2.5, so the real clearance is 0.6 m.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // The setting is a side length but Recast wants an area in cells: 2 m at 0.2 m per cell is 10
  // cells, hence 100.
  const float regionCells = s.minRegionSize / cfg.cs;
  cfg.minRegionArea = static_cast<int>(regionCells * regionCells);
  cfg.mergeRegionArea = 400;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  // Detail sampling is in world units: heights are sampled every six cells, and the detail surface
  // may be off by about one cellHeight.
  cfg.detailSampleDist = cfg.cs * 6.f;
  cfg.detailSampleMaxError = cfg.ch;
  rcVcopy(cfg.bmin, soup.bmin);
  rcVcopy(cfg.bmax, soup.bmax);

  int gw = 0, gh = 0;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gw, &gh);
  // The grid size is rounded to whole cells, so a purely vertical wall, or ground narrower than
  // half a cell, ends up with none.
  if (gw < 1 || gh < 1) {
    error = "the walkable triangles cover no ground area";
    return nullptr;
  }
  const bool tiled = s.tileSize > 0;
  // Rounds up so that a partly filled last tile is counted: 130 cells with tileSize 64 give (130 +
  // 63) / 64 = 3 tiles.
  const int tw = tiled ? (gw + s.tileSize - 1) / s.tileSize : 1;
  const int th = tiled ? (gh + s.tileSize - 1) / s.tileSize : 1;
  // Widened to 64 bits before multiplying, since the cell count of a huge level can overflow an
  // int.
  if (!tiled && static_cast<long long>(gw) * gh > kMaxCellsPerTile) {
    error = fmt::format("the level is {}x{} cells, too large for one tile; set tileSize or a larger cellSize", gw,
                        gh);
    return nullptr;
  }
  // Finds the fewest bits that can number all tiles; the polygons get the rest. A grid of 3 by 2
  // tiles needs 3 bits, leaving 19, or 524288 polygons per tile. A single tile needs none and
  // leaves 22.
  int tileBits = 0;
  while ((1 << tileBits) < tw * th) ++tileBits;
  const int polyBits = kDetourRefBits - tileBits;
  // Each tile must have room for at least 1024 polygons, which limits the grid to 12 tile bits, or
  // 4096 tiles.
  if (polyBits < 10) {
    error = fmt::format("{}x{} tiles are too many; set a larger tileSize", tw, th);
    return nullptr;
  }

  dtNavMeshParams params;
  std::memset(&params, 0, sizeof(params));
  rcVcopy(params.orig, cfg.bmin);
  // Tile size in metres without the border. It must match the spacing used in the loop below, as
  // Detour finds tiles by position from orig.
  params.tileWidth = tiled ? s.tileSize * cfg.cs : gw * cfg.cs;
  params.tileHeight = tiled ? s.tileSize * cfg.cs : gh * cfg.cs;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  std::unique_ptr<dtNavMesh, FreeNavMesh> mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(&params))) {
    error = "Detour could not set up the mesh";
    return nullptr;
  }

  for (int ty = 0; ty < th; ++ty)
    for (int tx = 0; tx < tw; ++tx) {
      rcConfig tc = cfg;
      if (tiled) {
        tc.tileSize = s.tileSize;
        // The border brings in the neighbours' geometry, so erosion does not treat the tile's edge
        // as a wall. With a radius of 3 cells it is 6, and a 64-cell tile is built 76 cells wide.
        tc.borderSize = tc.walkableRadius + 3;
        tc.width = tc.tileSize + tc.borderSize * 2;
        tc.height = tc.tileSize + tc.borderSize * 2;
        const float tileWorld = tc.tileSize * tc.cs;
        // With 0.2 m cells and 64-cell tiles, tile 1 covers 12.8 to 25.6 m from the origin and is
        // built from 11.6 to 26.8 m. The y bounds stay those of the whole level.
        tc.bmin[0] = cfg.bmin[0] + tx * tileWorld - tc.borderSize * tc.cs;
        tc.bmin[2] = cfg.bmin[2] + ty * tileWorld - tc.borderSize * tc.cs;
        tc.bmax[0] = cfg.bmin[0] + (tx + 1) * tileWorld + tc.borderSize * tc.cs;
        tc.bmax[2] = cfg.bmin[2] + (ty + 1) * tileWorld + tc.borderSize * tc.cs;
      } else {
        // A single tile keeps the level's bounds, and its border stays zero because it has no
        // neighbours to match.
        tc.width = gw;
        tc.height = gh;
      }
      TileResult tile;
      if (!BuildTile(ctx, soup, geometry, s, tc, tx, ty, tile, error)) {
        if (!ctx.lastError.empty()) error += " (" + ctx.lastError + ")";
        return nullptr;
      }
      // A tile without walkable ground is left out of the mesh and the figures.
      if (!tile.data) continue;
      // DT_TILE_FREE_DATA makes the mesh the owner of the data once the call succeeds. After a
      // failure the data is still ours, so it is freed by hand.
      if (dtStatusFailed(mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(tile.data);
        error = fmt::format("Detour could not add tile ({}, {})", tx, ty);
        return nullptr;
      }
      ++stats.tiles;
      stats.polygons += tile.polys;
      stats.vertices += tile.verts;
    }
  // Each tile may be empty without error, so a level where all of them are is caught here.
  if (stats.polygons == 0) {
    error = "the geometry has no walkable area for an agent of this size and slope limit";
    stats = {};
    return nullptr;
  }
  return mesh.release();
}

}  // namespace Engine::NavMeshInternal
