/*
 * Gives a character model one material of its own and recolours it on request. Start prepares the
 * material through SetUpMaterials and derives both colours from it; the public calls go through
 * WhenReady, which runs them at once or, on an active object, parks them in a coroutine until
 * isGetMat is true.
 */
#include "Bot/MOX_MeshRendererCharactor.h"

#include "Engine/Render/MeshRenderer.h"

void MOX_MeshRendererCharactor::Start() {
  SetUpMaterials();
  if (listMat.empty() || !listMat.front()) return;
  const glm::vec4 c = listMat.front()->GetColor("_Color", glm::vec4(1.f));
  basicColor = {c.r, c.g, c.b, 1.f};
  transparentColor = {c.r, c.g, c.b, 0.5f};
  WriteColor(basicColor);
}

void MOX_MeshRendererCharactor::SetUpMaterials() {
  if (isGetMat) return;
  Engine::MeshRenderer* first = !listSkin.empty() ? listSkin.front() : (!listSkin2.empty() ? listSkin2.front() : nullptr);
  if (first) {
    first->material();  // the model's own copy, shared by all its renderers below
    std::shared_ptr<Engine::UI::Material> shared = first->sharedMaterial();
    listMat = {shared};
    for (Engine::MeshRenderer* r : listSkin)
      if (r) r->SetSharedMaterial(shared);
    for (const auto& m : listMat)
      if (m) m->SetColor("_OutlineColor", glm::vec4(1.f));
  }
  // Set even when no renderer was found, so waiting calls are released; they then write to an
  // empty listMat.
  isGetMat = true;
}

void MOX_MeshRendererCharactor::WriteColor(const glm::vec4& c) {
  for (const auto& m : listMat)
    if (m) m->SetColor("_Color", c);
}

void MOX_MeshRendererCharactor::WriteOutline(float width) {
  for (const auto& m : listMat)
    if (m) m->SetFloat("_OutlineWidth", width);
}

void MOX_MeshRendererCharactor::WhenReady(std::function<void()> apply) {
  if (isGetMat) {
    apply();
    return;
  }
  if (gameObject()->activeInHierarchy() && isActiveAndEnabled()) StartCoroutine(IeWhenReady(std::move(apply)));
}

Engine::Routine MOX_MeshRendererCharactor::IeWhenReady(std::function<void()> apply) {
  // Start computes the colours in the same uninterrupted call that sets isGetMat, so a waiting
  // call sees the final ones.
  co_await Engine::WaitUntil{[this] { return isGetMat; }};
  apply();
}

void MOX_MeshRendererCharactor::ChangeColor(bool BeThief) {
  WhenReady([this, BeThief] { WriteColor(BeThief ? transparentColor : basicColor); });
}

void MOX_MeshRendererCharactor::TurnOutline(bool status) {
  WhenReady([this, status] { WriteOutline(status ? kOutlineWidth : 0.f); });
}

void MOX_MeshRendererCharactor::Init() {
  WhenReady([this] {
    WriteColor(basicColor);
    WriteOutline(0.f);
  });
}
