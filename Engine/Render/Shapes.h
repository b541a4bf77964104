#pragma once
// Engine::Render::Shapes — the triangles of MeshRenderer's procedural shapes. Each shape fills the
// unit cube centred on the origin (see MeshRenderer.h): a Box of ±0.5, a Sphere of radius 0.5, a
// Capsule 1 high whose round ends are a quarter high (so size (1, 2, 1) gives a 2 m capsule of
// radius 0.5), a Cylinder and a Cone of radius 0.5 and height 1 (the cone's tip up), and a Plane
// of ±0.5 in X and Z at y = 0 facing +Y. Triangles wind counter-clockwise seen from outside in
// a right-handed frame; every vertex has a unit normal pointing out of the shape. Plain data,
// no GL.
#include "Engine/Render/MeshRenderer.h"

namespace Engine::Render::Shapes {

/// Levels of detail of the round shapes (sphere, capsule, cylinder, cone): level 0 is the full
/// shape (28 segments round the axis), each further level fewer segments (24, 20, 16, 12, 8, 4)
/// for shapes smaller on screen. Boxes and planes have one level.
inline constexpr int kDetailLevels = 7;

/// True for the shapes turned round the Y axis, which have levels of detail.
bool IsRound(MeshRenderer::Shape shape);

/// The level that draws a round shape whose curved outline has a radius of `pixelRadius` pixels
/// on screen (RoundRadius) without that outline straying half a pixel from a true circle's: 0 for
/// anything large (and for boxes, planes and meshes), coarser levels as the radius falls.
int DetailFor(MeshRenderer::Shape shape, float pixelRadius);

/// The world radius of the curves a round shape drawn with `shapeMatrix` is made of: the circle
/// round its axis (a sphere's and a capsule's ends curve over their height too, and the larger
/// radius counts). 0 for boxes, planes and meshes.
float RoundRadius(MeshRenderer::Shape shape, const glm::mat4& shapeMatrix);

/// The triangles of a procedural shape at a level of detail (out of range: the full shape);
/// Shape::Mesh gives an empty mesh.
MeshData Build(MeshRenderer::Shape shape, int detail = 0);

/// A caller's mesh ready to draw: its own normals when it has one per position, otherwise each
/// triangle gets its own three vertices with the face normal. Indices out of range drop their
/// triangle (with one error line naming the count).
MeshData WithNormals(const MeshData& mesh);

}  // namespace Engine::Render::Shapes
