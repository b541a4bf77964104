/*
 * Runs a sign's click handlers behind a short time lock. Enabling and each accepted click both go
 * through StartLock, which raises `delayClick` and starts a coroutine that lowers it again;
 * OnClickUI only reads the flag.
 */
#include "Input/MOX_Interactive.h"

#include "Engine/Core/Log.h"

MOX_Interactive::ActionId MOX_Interactive::SetAction(std::function<void()> action) {
  if (!action) {
    Engine::Log::Errorf("interactive {}: an empty click handler was refused", name());
    return 0;
  }
  return actionOnClick.Add(std::move(action));
}

void MOX_Interactive::RemoveAction(ActionId id) { actionOnClick.Remove(id); }

void MOX_Interactive::OnClickUI() {
  if (delayClick) return;
  // Locking comes before the handlers run, so a handler that clicks this sign again is ignored.
  StartLock();
  if (!actionOnClick.Empty()) actionOnClick.Invoke();
}

void MOX_Interactive::OnEnable() { StartLock(); }

void MOX_Interactive::OnDisable() {
  // Disabling ends the lock routine; the next enable locks again.
  lockRoutine_ = {};
  delayClick = false;
}

void MOX_Interactive::StartLock() {
  delayClick = true;
  if (!gameObject()->activeInHierarchy() || !enabled()) return;
  // The earlier timer is stopped first; left running, it would lift the new lock too soon.
  StopCoroutine(lockRoutine_);
  lockRoutine_ = StartCoroutine(Ie_DelayClick());
}

Engine::Routine MOX_Interactive::Ie_DelayClick() {
  co_await Engine::WaitForSeconds{kClickLockSeconds};
  delayClick = false;
}
