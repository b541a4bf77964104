// The engine's sound layer without a device: mixer levels, distance roll-off and the play state
// of sources over (simulated) real time.
#include <cmath>

#include "Engine/Audio/Audio.h"
#include "Engine/Audio/AudioMixer.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/Time.h"
#include "Tests/Audio/AudioFixture.h"

using Engine::AudioMixer;

// Gain is 10^(dB/20), so -20 dB gives 10^-1 = 0.1 and -6.0206 dB gives 10^-0.30103 = 0.5. From -80
// dB down the expected gain is 0 instead of the formula's 0.0001.
TEST(AudioMixerTest, DecibelsBecomeGainAndEightyBelowIsSilence) {
  struct Case {
    float db, gain;
  } cases[] = {{0.f, 1.f}, {-6.0206f, 0.5f}, {-20.f, 0.1f}, {-10.f, 0.316228f}, {6.0206f, 2.f}, {-80.f, 0.f}, {-120.f, 0.f}};
  for (const Case& c : cases) EXPECT_NEAR(AudioMixer::DbToGain(c.db), c.gain, 1e-4f) << c.db << " dB";
}

TEST_F(AudioFixture, GameMixerExposesBothGroupVolumesAndRefusesUnknownNames) {
  auto mixer = AudioMixer::CreateGameMixer();
  ASSERT_TRUE(mixer->FindGroup("Music"));
  ASSERT_TRUE(mixer->FindGroup("SFX"));
  EXPECT_FALSE(mixer->FindGroup("Voice"));
  EXPECT_TRUE(mixer->SetFloat("MusicVol", -10.f));
  EXPECT_TRUE(mixer->SetFloat("SFXVol", -80.f));
  EXPECT_FLOAT_EQ(mixer->FindGroup("Music")->volumeDb(), -10.f);
  // The float compare leaves no room for the formula's 0.0001 here: at -80 dB the group's gain has
  // to be a real zero.
  EXPECT_FLOAT_EQ(mixer->FindGroup("SFX")->gain(), 0.f);
  // Starts away from the expected level, so the check below shows that GetFloat wrote to it.
  float db = 123.f;
  EXPECT_TRUE(mixer->GetFloat("MusicVol", db));
  EXPECT_FLOAT_EQ(db, -10.f);

  EXPECT_FALSE(mixer->SetFloat("VoiceVol", 0.f));
  EXPECT_TRUE(ErrorMentions("VoiceVol"));
  // A refused read returns false and must leave the caller's variable as it was, here at 7.
  db = 7.f;
  EXPECT_FALSE(mixer->GetFloat("VoiceVol", db));
  EXPECT_FLOAT_EQ(db, 7.f);
  // NaN is refused as a level, and the group keeps the -10 dB set earlier.
  EXPECT_FALSE(mixer->SetFloat("MusicVol", std::nanf("")));
  EXPECT_FLOAT_EQ(mixer->FindGroup("Music")->volumeDb(), -10.f);
  // A name that is already exposed cannot be moved to another group, and a new name needs a group
  // that exists.
  EXPECT_FALSE(mixer->ExposeParameter("MusicVol", "SFX"));
  EXPECT_FALSE(mixer->ExposeParameter("X", "NoGroup"));
}

// Every case has a near distance of 1 and a far distance of 30. Linear roll-off at 15.5 gives (30
// - 15.5) / (30 - 1) = 0.5; logarithmic at 4 gives 1 / 4 = 0.25 and drops to 0 past the far
// distance. The blend mixes between full gain and the rolled-off one: at distance 30 a blend of
// 0.5 gives half of 1 plus half of 0.
TEST(AudioSpatialTest, RollOffByDistance) {
  struct Case {
    float distance, blend;
    bool linear;
    float gain;
  } cases[] = {
      {0.f, 1.f, true, 1.f},   {1.f, 1.f, true, 1.f},    {15.5f, 1.f, true, 0.5f}, {30.f, 1.f, true, 0.f},
      {45.f, 1.f, true, 0.f},  {4.f, 1.f, false, 0.25f}, {40.f, 1.f, false, 0.f},  {15.5f, 0.f, true, 1.f},
      {30.f, 0.5f, true, 0.5f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Engine::Audio::SpatialGain(c.distance, c.blend, 1.f, 30.f, c.linear), c.gain, 1e-5f)
        << "distance " << c.distance << " blend " << c.blend << (c.linear ? " linear" : " logarithmic");
}

TEST_F(AudioFixture, AClipPlaysForItsLengthInRealTimeThenStops) {
  auto* s = NewSource();
  s->clip = Tone("beep", 0.5);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  Frames(15);  // 0.25 s
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.25, 1e-6);
  // Audio ignores the game's time scale: real time drives it.
  Engine::Time::SetTimeScale(0.0);
  // With the 15 frames before, this makes 31 frames of 1/60 s, about 0.517 s, just past the 0.5 s
  // clip. Had the clip followed the time scale of 0, it would still stand at 0.25 s.
  Frames(16);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(Engine::Audio::VoiceCount(), 0);
}

TEST_F(AudioFixture, LoopingPauseAndPlayAgain) {
  auto* s = NewSource();
  s->clip = Tone("loop", 0.5);
  s->loop = true;
  s->Play();
  // The position wraps at the clip's length: 0.75 s into a 0.5 s loop reads as 0.25 s.
  Frames(45);  // 0.75 s: once round and half again
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.25, 1e-6);

  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  Frames(60);
  EXPECT_NEAR(s->time(), 0.25, 1e-6) << "a paused clip does not move on";
  s->UnPause();
  // Six frames add 0.1 s to the 0.25 s held during the pause, so the second spent paused leaves no
  // trace in the position.
  Frames(6);
  EXPECT_NEAR(s->time(), 0.35, 1e-6);

  s->Play();  // plays again from the start
  EXPECT_NEAR(s->time(), 0.0, 1e-9);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
}

// The source has no clip of its own here, so isPlaying is true on account of the one-shots alone
// and turns false when the last of them ends.
TEST_F(AudioFixture, OneShotsLayerOverTheClipAndEndOnTheirOwn) {
  auto* s = NewSource();
  auto shortShot = Tone("tick", 0.1), longShot = Tone("chime", 0.4);
  s->PlayOneShot(shortShot);
  s->PlayOneShot(longShot, 0.5f);
  EXPECT_EQ(s->oneShotsPlaying(), 2);
  EXPECT_TRUE(s->isPlaying());
  Frames(12);  // 0.2 s
  EXPECT_EQ(s->oneShotsPlaying(), 1);
  // 27 frames in all, 0.45 s, which is past the end of the 0.4 s chime as well.
  Frames(15);
  EXPECT_EQ(s->oneShotsPlaying(), 0);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioFixture, LoudnessFollowsVolumeMuteAndGroup) {
  auto* s = NewSource();
  s->outputAudioMixerGroup = Engine::Audio::GameMixer()->FindGroup("SFX");
  s->volume = 0.5f;
  EXPECT_NEAR(s->EffectiveGain(), 0.5f, 1e-6f);
  EXPECT_NEAR(s->EffectiveGain(0.5f), 0.25f, 1e-6f);
  Engine::Audio::GameMixer()->SetFloat("SFXVol", -6.0206f);
  EXPECT_NEAR(s->EffectiveGain(), 0.25f, 1e-4f);
  s->mute = true;
  EXPECT_EQ(s->EffectiveGain(), 0.f);

  // A 3D source is quieter away from the listener.
  s->mute = false;
  // Back to 0 dB, a factor of 1, so that only volume and distance are left in the result below.
  Engine::Audio::GameMixer()->SetFloat("SFXVol", 0.f);
  s->spatialBlend = 1.f;
  s->rolloffMode = Engine::AudioRolloffMode::Linear;
  s->maxDistance = 30.f;
  Engine::GameObject::Create("Ears")->AddComponent<Engine::AudioListener>();
  // The source is now 15.5 from the listener, where linear roll-off gives 0.5; times the volume of
  // 0.5 that is 0.25. The result depends on the source's near distance being 1 by default, as the
  // test does not set it.
  s->transform()->SetPosition({15.5f, 0.f, 0.f});
  EXPECT_NEAR(s->EffectiveGain(), 0.25f, 1e-5f);
}

TEST_F(AudioFixture, DisablingOrDestroyingASourceStopsWhatItPlays) {
  auto* a = NewSource("A");
  a->clip = Tone("a", 2.0);
  a->Play();
  a->PlayOneShot(Tone("b", 2.0));
  ASSERT_EQ(Engine::Audio::VoiceCount(), 2);
  // Disabling stops the clip and the one-shot at once, with no frame needed in between.
  a->SetEnabled(false);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(Engine::Audio::VoiceCount(), 0);

  auto* b = NewSource("B");
  b->clip = Tone("c", 2.0);
  b->Play();
  // The voice count is read only after a frame has run, so the voice need not be gone as soon as
  // Destroy returns.
  Engine::GameObject::Destroy(b->gameObject());
  Frames(1);
  EXPECT_EQ(Engine::Audio::VoiceCount(), 0);
}

TEST_F(AudioFixture, ResettingTheOutputStopsEverySource) {
  auto* a = NewSource();
  a->clip = Tone("music", 3.0);
  a->loop = true;
  a->Play();
  Frames(30);
  EXPECT_TRUE(Engine::Audio::ResetAudio({.sampleRate = 44100, .channels = 2}));
  EXPECT_FALSE(a->isPlaying());
  EXPECT_EQ(Engine::Audio::GetConfiguration().sampleRate, 44100);
  // A reset does not restart what it stopped. The source stays usable, but the caller has to play
  // it again, and it begins at 0 and not at the 0.5 s reached before.
  a->Play();
  EXPECT_TRUE(a->isPlaying());
  EXPECT_NEAR(a->time(), 0.0, 1e-9);

  // Nonsense settings are refused and change nothing.
  EXPECT_FALSE(Engine::Audio::ResetAudio({.sampleRate = 100}));
  EXPECT_FALSE(Engine::Audio::ResetAudio({.channels = 6}));
  EXPECT_TRUE(ErrorMentions("cannot be reset"));
  // A refused reset must not get as far as stopping sources, so the music started above is still
  // playing.
  EXPECT_TRUE(a->isPlaying());
  EXPECT_EQ(Engine::Audio::GetConfiguration().channels, 2);
}

TEST_F(AudioFixture, PlayingNeedsAClipAndAnActiveSourceAndMakesSamplesOnce) {
  auto* s = NewSource();
  s->Play();
  EXPECT_TRUE(ErrorMentions("without a clip"));
  // A null one-shot is ignored and leaves the source idle.
  s->PlayOneShot(nullptr);
  EXPECT_FALSE(s->isPlaying());

  auto clip = Tone("once", 0.2);
  EXPECT_FALSE(clip->IsLoaded());
  // 0.2 s at 22050 samples a second is 4410 samples. Length and count are known before the samples
  // are made; the first call to Data makes them and the second one reuses them.
  EXPECT_EQ(clip->samples(), 4410);
  EXPECT_NEAR(clip->length(), 0.2, 1e-9);
  EXPECT_EQ(*made, 0) << "knowing a clip's length does not make its samples";
  EXPECT_EQ(clip->Data().size(), 4410u);
  clip->Data();
  EXPECT_EQ(*made, 1);

  s->gameObject()->SetActive(false);
  // Clears the earlier messages, so the one checked below can only come from playing on the
  // inactive object.
  errors.clear();
  s->clip = clip;
  s->Play();
  EXPECT_TRUE(ErrorMentions("disabled or inactive"));
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioFixture, TestsNeverOpenADevice) {
  auto* s = NewSource();
  s->clip = Tone("x", 0.1);
  s->Play();
  Frames(2);
  // Playing a clip must not switch the backend: the play state advances on the silent one, and an
  // explicit request for a device is refused too.
  EXPECT_EQ(Engine::Audio::CurrentBackend(), Engine::Audio::Backend::Silent);
  EXPECT_FALSE(Engine::Audio::OpenDevice()) << "no window, no device";
}
