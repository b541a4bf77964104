// The service layer's sound manager: one per process, its stored switches and mixer levels, the
// pool of effect sources, 2D and 3D effects, delayed effects on game time, music and pausing.
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"
#include "Sound/Script/SoundManager.h"
#include "Tests/Audio/AudioFixture.h"

namespace {

// Gives each test its own game mixer and a way to start a manager that uses it. The mixer belongs
// to the fixture, so it keeps its levels when a test resets the runtime and makes a second
// manager.
class SoundManagerTest : public AudioFixture {
 protected:
  // The object is created inactive so that the clips and the mixer are in place before the manager
  // starts up; activating it comes last. The frame run afterwards lets the manager do its
  // first-frame work, such as making the music source. Effect 0 is a 0.2 s click and effect 1 a
  // 0.5 s whoosh, lengths the tests below count on.
  SoundManager* Make(std::vector<Engine::AudioClipPtr> music = {}) {
    auto* go = Engine::GameObject::CreateInactive("SoundManager");
    auto* s = go->AddComponent<SoundManager>();
    s->sfxClips = {Tone("click", 0.2), Tone("whoosh", 0.5)};
    s->musicClips = std::move(music);
    s->mainMix = mixer;
    go->SetActive(true);
    Frames(1);
    return s;
  }
  float Level(const char* parameter) const {
    // If the parameter is missing, the check fails and this value, unlike any level the tests
    // expect, is returned.
    float db = 999.f;
    EXPECT_TRUE(mixer->GetFloat(parameter, db));
    return db;
  }
  std::shared_ptr<Engine::AudioMixer> mixer = Engine::AudioMixer::CreateGameMixer();
};

}  // namespace

TEST_F(SoundManagerTest, OnePerProcessAndItOutlivesTheScene) {
  SoundManager* first = Make();
  EXPECT_EQ(SoundManager::Ins, first);
  EXPECT_EQ(first->gameObject()->scene(), Engine::SceneManager::PersistentScene());
  // Held through a weak handle because the object is expected to be destroyed: the handle then
  // tests false, where a plain pointer would dangle.
  Engine::Weak<Engine::GameObject> second = Engine::GameObject::Create("Copy");
  second->AddComponent<SoundManager>();
  Frames(1);
  EXPECT_EQ(SoundManager::Ins, first);
  EXPECT_FALSE(second) << "the copy destroys its object";
}

TEST_F(SoundManagerTest, FirstFrameMakesALoopingMusicSourceOnTheMusicGroup) {
  auto theme = Tone("theme", 3.0);
  SoundManager* s = Make({theme, Tone("other", 2.0)});
  ASSERT_TRUE(s->musicSource);
  EXPECT_TRUE(s->musicSource->loop);
  EXPECT_EQ(s->musicSource->outputAudioMixerGroup, mixer->FindGroup("Music"));
  EXPECT_EQ(s->musicSource->clip, theme);
  EXPECT_TRUE(s->musicSource->isPlaying());

  s->ChangeBGM(1);
  EXPECT_EQ(s->musicSource->clip->name(), "other");
  EXPECT_TRUE(s->musicSource->isPlaying());
  // An index past the list is reported and the current clip stays in place.
  s->ChangeBGM(5);
  EXPECT_TRUE(ErrorMentions("music clip 5"));
  EXPECT_EQ(s->musicSource->clip->name(), "other");

  // Removes the first manager; otherwise the next one would count as a copy and destroy itself.
  Engine::Runtime::Reset();
  SoundManager* silent = Make();
  ASSERT_TRUE(silent->musicSource);
  EXPECT_FALSE(silent->musicSource->isPlaying()) << "no music clip, nothing plays";
}

// With nothing stored both switches are on, which means 0 dB for effects and -10 dB for music. Off
// is -80 dB. Only a stored 1 counts as on, so the 2 in the last case reads as off.
TEST_F(SoundManagerTest, SwitchesAreStoredAndSetTheMixerLevels) {
  struct Case {
    std::optional<int32_t> sfx, music;
    float sfxDb, musicDb;
  } cases[] = {{std::nullopt, std::nullopt, 0.f, -10.f}, {0, 1, -80.f, -10.f}, {1, 0, 0.f, -80.f}, {2, 0, -80.f, -80.f}};
  for (const Case& c : cases) {
    Engine::Runtime::Reset();
    Store().OpenInMemory();
    // The values have to be stored before Make, because the manager sets the mixer levels from
    // them as it starts.
    if (c.sfx) Store().SetInt("IsSFXOn", *c.sfx);
    if (c.music) Store().SetInt("IsMusicOn", *c.music);
    Make();
    EXPECT_FLOAT_EQ(Level("SFXVol"), c.sfxDb);
    EXPECT_FLOAT_EQ(Level("MusicVol"), c.musicDb);
  }

  // The manager of the last case, with both switches off. Called without an argument, the methods
  // flip the switch, store it and return the new state, so both return true here; with an argument
  // they set the given state.
  SoundManager* s = SoundManager::Ins;
  EXPECT_TRUE(s->TurnOnOffSFX());
  EXPECT_EQ(Store().GetInt("IsSFXOn", -1), 1);
  EXPECT_FLOAT_EQ(Level("SFXVol"), 0.f);
  EXPECT_TRUE(s->TurnOnOffMusic());
  EXPECT_FLOAT_EQ(Level("MusicVol"), -10.f);
  s->TurnOnOffMusic(false);
  EXPECT_FALSE(s->IsMusicOn());
  EXPECT_EQ(Store().GetInt("IsMusicOn", -1), 0);
  EXPECT_FLOAT_EQ(Level("MusicVol"), -80.f);
  // Changing the field alone is not expected to move the mixer; the new level is checked after the
  // switch is next turned on.
  s->onSFXVol = -3.f;
  s->TurnOnOffSFX(true);
  EXPECT_FLOAT_EQ(Level("SFXVol"), -3.f);
}

TEST_F(SoundManagerTest, ThePoolReusesOnlyIdleSourcesThatWereNotPausedHere) {
  SoundManager* s = Make();
  Engine::AudioSource* a = s->GetAudioSource();
  EXPECT_EQ(a->gameObject()->name(), "AudioSource");
  EXPECT_EQ(a->transform()->parent(), s->transform());
  EXPECT_EQ(a->outputAudioMixerGroup, mixer->FindGroup("SFX"));
  EXPECT_FALSE(a->isPlaying());
  // Getting a source does not reserve it. Until it plays or is paused through the manager, the
  // next caller receives the same one.
  EXPECT_EQ(s->GetAudioSource(), a) << "idle: handed out again";

  Engine::AudioSource* playing = s->PlaySFX(0);
  EXPECT_EQ(playing, a);
  Engine::AudioSource* b = s->GetAudioSource();
  EXPECT_NE(b, a) << "a playing source is not reused";
  EXPECT_EQ(s->sourcePool.size(), 2u);

  // This source is idle and has never played, so only its entry among the paused sources keeps it
  // from being handed out. With the first one busy playing, the pool has to grow to three.
  s->PauseAudioSource(b);
  EXPECT_NE(s->GetAudioSource(), b) << "a source paused here stays reserved";
  EXPECT_EQ(s->sourcePool.size(), 3u);
  b->clip = s->sfxClips[1];
  // Resuming removes the reservation and also starts the source, although it had not been playing
  // when it was paused.
  s->UnPauseAudioSource(b);
  EXPECT_TRUE(b->isPlaying());
  EXPECT_TRUE(s->pauseSource.empty());

  // 13 frames are about 0.217 s, past the 0.2 s click. The first and third sources are now both
  // idle, and the first one made is handed out.
  Frames(13);  // the click is over
  EXPECT_EQ(s->GetAudioSource(), a);
}

TEST_F(SoundManagerTest, TwoAndThreeDimensionalEffects) {
  SoundManager* s = Make();
  Engine::GameObject* boss = Engine::GameObject::Create("Boss");
  boss->transform()->SetPosition({5.f, 0.f, 2.f});
  struct Case {
    bool is3D;
    Engine::Transform* parent;
    bool loop;
    float maxDistance, blend, spread;
    std::optional<Engine::AudioRolloffMode> rolloff;  // 2D effects leave the roll-off alone
  } cases[] = {
      {true, boss->transform(), true, 30.f, 1.f, 360.f, Engine::AudioRolloffMode::Linear},
      {false, nullptr, false, 500.f, 0.f, 0.f, std::nullopt},
  };
  // The first effect loops, so its source is still busy and the 2D case gets another one. An
  // effect without a parent goes under the manager, and the local position of zero puts a 3D
  // effect right at its parent.
  for (const Case& c : cases) {
    Engine::AudioSource* src = s->PlaySFX(1, c.is3D, c.parent, c.loop);
    ASSERT_TRUE(src);
    EXPECT_EQ(src->transform()->parent(), c.parent ? c.parent : s->transform());
    EXPECT_EQ(src->transform()->localPosition(), glm::vec3(0.f));
    EXPECT_FLOAT_EQ(src->maxDistance, c.maxDistance);
    EXPECT_FLOAT_EQ(src->spatialBlend, c.blend);
    EXPECT_FLOAT_EQ(src->spread, c.spread);
    if (c.rolloff) { EXPECT_EQ(src->rolloffMode, *c.rolloff); }
    EXPECT_EQ(src->loop, c.loop);
    EXPECT_EQ(src->clip, s->sfxClips[1]);
    EXPECT_TRUE(src->isPlaying());
  }
  // Brings back sources that are still playing too: the looping one moves from the boss to the
  // manager.
  s->ReparentAllAudioSource();
  for (const auto& w : s->sourcePool) EXPECT_EQ(w.Get()->transform()->parent(), s->transform());

  // An index outside the list, on either side, returns null, so callers have to check the result
  // before using it.
  EXPECT_EQ(s->PlaySFX(9), nullptr);
  EXPECT_EQ(s->PlaySFX(-1), nullptr);
  EXPECT_TRUE(ErrorMentions("effect clip 9"));
}

TEST_F(SoundManagerTest, DelayedEffectsWaitForGameTimeAndTheButtonPlaysTheFirstClip) {
  SoundManager* s = Make();
  Engine::GameObject* holder = Engine::GameObject::Create("Holder");
  s->DelayPlaySFX(1, true, 0.5f, holder->transform());
  // No source is taken from the pool until the delay is over, so a waiting effect reserves
  // nothing.
  EXPECT_TRUE(s->sourcePool.empty());
  Engine::Time::SetTimeScale(0.5);
  Frames(45);  // 0.375 s of game time
  EXPECT_TRUE(s->sourcePool.empty()) << "game time, not real time";
  // 65 frames in all are about 1.083 s of real time, or 0.542 s of game time at half speed, which
  // is past the 0.5 s delay.
  Frames(20);
  ASSERT_EQ(s->sourcePool.size(), 1u);
  Engine::AudioSource* src = s->sourcePool[0].Get();
  EXPECT_EQ(src->transform()->parent(), holder->transform());
  EXPECT_TRUE(src->isPlaying());

  // A parent gone before the delay ends: the effect plays under the manager.
  Engine::Time::SetTimeScale(1.0);
  Engine::GameObject* gone = Engine::GameObject::Create("Gone");
  s->DelayPlaySFX(0, false, 0.2f, gone->transform());
  Engine::GameObject::Destroy(gone);
  // About 0.33 s, enough for the 0.2 s delay to run out after the parent has been destroyed.
  Frames(20);
  bool underManager = false;
  for (const auto& w : s->sourcePool)
    if (w.Get() && w.Get()->transform()->parent() == s->transform() && w.Get()->clip == s->sfxClips[0]) underManager = true;
  EXPECT_TRUE(underManager);

  // One second lets the earlier effects end, so a first clip found playing below can only be the
  // button's.
  Frames(60);
  s->PlayButtonSFX();
  bool clicked = false;
  for (const auto& w : s->sourcePool)
    if (w.Get()->clip == s->sfxClips[0] && w.Get()->isPlaying() && w.Get()->spatialBlend == 0.f) clicked = true;
  EXPECT_TRUE(clicked);
}

TEST_F(SoundManagerTest, TheApplicationsPauseStillsEverySoundAndItsReturnGoesOnWhereItWas) {
  SoundManager* s = Make({Tone("theme", 30.0)});
  // Looped because the 0.5 s effect would otherwise be over before the pause begins.
  Engine::AudioSource* effect = s->PlaySFX(1, false, nullptr, true);
  Engine::AudioSource* gameMusic = NewSource("GameMusic");  // the game's own background music
  gameMusic->clip = Tone("BGM", 30.0);
  gameMusic->loop = true;
  gameMusic->Play();
  Engine::AudioSource* held = NewSource("Held");  // paused by request before the pause
  held->clip = Tone("held", 30.0);
  held->Play();
  Frames(30);
  s->PauseAudioSource(held);
  const double musicAt = s->musicSource->time(), gameAt = gameMusic->time();

  Engine::Application::SendPause(true);
  // Two pauses are followed by a single resume, which must be enough to bring everything back. The
  // second pause finds the sources already paused and must not lose track of which ones to resume.
  Engine::Application::SendPause(true);  // a second pause on top (minimised while paused)
  for (Engine::AudioSource* src : {s->musicSource, effect, gameMusic}) EXPECT_TRUE(src->isPaused()) << src->gameObject()->name();
  Frames(120);
  EXPECT_NEAR(s->musicSource->time(), musicAt, 1e-6) << "nothing moves on while the application is away";
  EXPECT_NEAR(gameMusic->time(), gameAt, 1e-6);

  Engine::Application::SendPause(false);
  // The game's music was not started through the manager, yet it has to be paused and resumed
  // along with the manager's own sources.
  for (Engine::AudioSource* src : {s->musicSource, effect, gameMusic}) EXPECT_TRUE(src->isPlaying()) << src->gameObject()->name();
  EXPECT_NEAR(gameMusic->time(), gameAt, 1e-6) << "it goes on from where it was, not from the start";
  EXPECT_TRUE(held->isPaused()) << "a source paused by request waits for its own resume";
  // 60 frames are one second, and the 30 s clip is far from its end, so the position grows by
  // exactly 1.0 without wrapping.
  Frames(60);
  EXPECT_NEAR(gameMusic->time(), gameAt + 1.0, 1e-6);

  // Focus alone (another window in front) leaves the sound alone.
  Engine::Application::SendFocus(false);
  EXPECT_TRUE(gameMusic->isPlaying());
  Engine::Application::SendFocus(true);
}
