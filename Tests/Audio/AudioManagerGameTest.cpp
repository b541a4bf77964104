// The game's sound player: stored switches, one-shots by name, the background music and the reset
// after an advertisement, and the game's calls that play through it.
#include "Engine/Audio/Synth.h"
#include "Event/MOX_UIEvent.h"
#include "Event/UI/MOX_MoneyUI.h"
#include "GamePlay/MOX_AudioManagerGame.h"
#include "GamePlay/MOX_GameManager.h"
#include "Player/MOX_PlayerMoveController.h"
#include "SupportChange/MOX_SavePref.h"
#include "Tests/Audio/AudioFixture.h"

namespace {

// Builds a small scene and checks the sound player through what it leaves behind: the play counts
// by name, the state of the sources, the stored switches and the collected error lines.
class GameAudioTest : public AudioFixture {
 protected:
  // The game manager with its background music, and the audio player with `clips` and two sources.
  // Built inactive and switched on together, as the scene builder's objects start.
  void Build(std::vector<Engine::AudioClipPtr> clips = {}) {
    // An empty list stands for these four clips, so a test that wants a missing clip must pass a
    // list with something else in it.
    if (clips.empty()) clips = {Tone("BGM", 4.0), Tone("SFX_Sell_Buy", 0.3), Tone("jump", 0.2), Tone("SFX_Boss", 0.5)};
    // As long as the root is inactive, the clips, sources and links below can be filled in before
    // the components start. SetActive comes last because the player reads them on its first frame.
    root = Engine::GameObject::CreateInactive("Root");
    gm = Engine::GameObject::Create("GameManager", root->transform())->AddComponent<MOX_GameManager>();
    gm->backgroundMusic = Engine::GameObject::Create("Music", root->transform())->AddComponent<Engine::AudioSource>();
    gm->backgroundMusic->loop = true;
    mover = Engine::GameObject::Create("Mover", root->transform())->AddComponent<MOX_PlayerMoveController>();
    gm->playerThirdPersonController = mover;
    auto* go = Engine::GameObject::Create("AudioManagerGame", root->transform());
    audio = go->AddComponent<MOX_AudioManagerGame>();
    audio->commonAudio = std::move(clips);
    // Two sources sit on the same object. The player picks up this first one by itself as
    // _audioSource, while the second is handed to it as AudioSource, so swapping the two lines
    // would swap their roles.
    go->AddComponent<Engine::AudioSource>();
    audio->AudioSource = go->AddComponent<Engine::AudioSource>();
    root->SetActive(true);
    Frames(1);
  }
  Engine::AudioSource* Music() const { return gm->backgroundMusic; }
  // Looks the name up without adding it, so a clip that was never played gives 0 and leaves the
  // map as it was.
  int Played(const std::string& name) const {
    auto it = audio->playedCount.find(name);
    return it == audio->playedCount.end() ? 0 : it->second;
  }

  // The engine owns these objects. After Runtime::Reset or Destroy the pointers are stale until
  // Build fills them again.
  Engine::GameObject* root = nullptr;
  MOX_GameManager* gm = nullptr;
  MOX_PlayerMoveController* mover = nullptr;
  MOX_AudioManagerGame* audio = nullptr;
};

}  // namespace

// Covers nothing stored, which counts as on, and the values 1, 0, 2 and -1, of which only 1 does.
// Both switches get the same value in each case.
TEST_F(GameAudioTest, StoredSwitchesAreOnOnlyWhenExactlyOne) {
  struct Case {
    std::optional<int32_t> stored;
    bool on;
  } cases[] = {{std::nullopt, true}, {1, true}, {0, false}, {2, false}, {-1, false}};
  for (const Case& c : cases) {
    // Removes the objects of the previous case, and the new store below is empty, so the absent
    // case really finds nothing.
    Engine::Runtime::Reset();
    Store().OpenInMemory();
    if (c.stored) {
      MOX_SavePref::SetMusic(*c.stored);
      MOX_SavePref::SetSfx(*c.stored);
    }
    Build();
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    EXPECT_EQ(audio->RunMusic(), c.on);
    EXPECT_EQ(audio->RunSfx(), c.on);
    EXPECT_EQ(mover->runSfx, c.on) << "the player's footsteps follow the switch from the start";
    EXPECT_EQ(Music()->mute, !c.on) << "music off mutes the background music on the first frame";
    EXPECT_TRUE(Music()->isPlaying()) << "it still plays, muted";
  }
}

TEST_F(GameAudioTest, FirstFrameRegistersTheClipsAndStartsTheMusic) {
  Build();
  EXPECT_EQ(audio->_audioList.size(), 4u);
  EXPECT_EQ(audio->_audioSource, audio->GetComponent<Engine::AudioSource>());
  ASSERT_TRUE(Music()->clip);
  EXPECT_EQ(Music()->clip->name(), "BGM");
  EXPECT_TRUE(Music()->isPlaying());
  EXPECT_TRUE(MOX_AudioManagerGame::_audioConfiguration.has_value());
  EXPECT_TRUE(errors.empty());
}

TEST_F(GameAudioTest, DuplicateNamesAreAConfigurationErrorAndTheFirstIsKept) {
  auto first = Tone("jump", 0.2), second = Tone("jump", 0.9);
  Build({Tone("BGM", 2.0), first, second});
  EXPECT_TRUE(ErrorMentions("\"jump\""));
  // Compares the pointers, because both clips carry the same name and only their identity tells
  // which was kept.
  EXPECT_EQ(audio->_audioList.at("jump"), first);
}

TEST_F(GameAudioTest, MissingMusicIsReportedAndNothingStarts) {
  Build({Tone("jump", 0.2)});
  EXPECT_TRUE(ErrorMentions("BGM"));
  EXPECT_FALSE(Music()->isPlaying());
}

// The two calls use different sources: PlayOneShotInDictionary plays on _audioSource and
// RunSfxAudio on AudioSource. Both look the clip up by name, and both are silent when effects are
// off.
TEST_F(GameAudioTest, OneShotsPlayOnTheirSourceOnlyWhenKnownAndEffectsAreOn) {
  Build();
  audio->PlayOneShotInDictionary("jump");
  EXPECT_EQ(audio->_audioSource->oneShotsPlaying(), 1);
  EXPECT_EQ(audio->AudioSource->oneShotsPlaying(), 0);
  audio->RunSfxAudio("SFX_Boss", 0.5f);
  EXPECT_EQ(audio->AudioSource->oneShotsPlaying(), 1);
  EXPECT_EQ(Played("jump"), 1);
  EXPECT_EQ(Played("SFX_Boss"), 1);

  audio->PlayOneShotInDictionary("NoSuchClip");
  audio->PlayOneShotInDictionary("NoSuchClip");
  EXPECT_EQ(Played("NoSuchClip"), 0);
  EXPECT_EQ(std::count_if(errors.begin(), errors.end(), [](auto& e) { return e.find("NoSuchClip") != std::string::npos; }),
            1) << "reported once";

  // SetSfx takes no value: it flips the switch and returns the new state, so false means that
  // effects are now off.
  EXPECT_FALSE(audio->SetSfx());
  audio->PlayOneShotInDictionary("jump");
  audio->RunSfxAudio("jump");
  EXPECT_EQ(Played("jump"), 1) << "with effects off one-shots are skipped";
}

TEST_F(GameAudioTest, SwitchingEffectsStoresTellsTheMoverAndTheListeners) {
  Build();
  std::vector<bool> heard;
  auto id = MOX_AudioManagerGame::SetSFX.Add([&](bool on) { heard.push_back(on); });
  EXPECT_FALSE(audio->SetSfx());
  EXPECT_EQ(MOX_SavePref::GetSfx(), 0);
  EXPECT_FALSE(mover->runSfx);
  EXPECT_TRUE(audio->SetSfx());
  EXPECT_EQ(MOX_SavePref::GetSfx(), 1);
  EXPECT_TRUE(mover->runSfx);
  // The event is static and outlives the test, while the listener writes to a local vector, so it
  // has to be removed before the test ends.
  MOX_AudioManagerGame::SetSFX.Remove(id);
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(GameAudioTest, MusicOffMutesAtOnceAndOnAgainGoesOnWithoutRestarting) {
  Build();
  Frames(60);
  const double before = Music()->time();
  EXPECT_FALSE(audio->SetMusic());
  EXPECT_EQ(MOX_SavePref::GetMusic(), 0);
  EXPECT_TRUE(Music()->mute);
  EXPECT_EQ(Music()->EffectiveGain(), 0.f);
  // Half a second passes while muted. The position must move on by 0.5 s all the same, which shows
  // that music off mutes the source and does not pause or stop it; the 4 s clip is long enough not
  // to loop here.
  Frames(30);
  EXPECT_TRUE(audio->SetMusic());
  EXPECT_EQ(MOX_SavePref::GetMusic(), 1);
  EXPECT_FALSE(Music()->mute);
  EXPECT_TRUE(Music()->isPlaying());
  EXPECT_NEAR(Music()->time(), before + 0.5, 1e-6) << "not restarted";

  // The writable property changes the switch only.
  audio->RunMusic(false);
  EXPECT_FALSE(audio->RunMusic());
  EXPECT_FALSE(Music()->mute);
  EXPECT_EQ(MOX_SavePref::GetMusic(), 1);
}

TEST_F(GameAudioTest, ResetAllAudioRestartsTheMusicAtHalfVolumeAndTheRunningLoops) {
  Build();
  auto* loopOn = Engine::GameObject::Create("Fan")->AddComponent<Engine::AudioSource>();
  loopOn->clip = Tone("whirr", 1.0);
  loopOn->loop = true;
  // Different from the 1.0 expected after the reset, so the check on the volume cannot pass by
  // accident.
  loopOn->volume = 0.3f;
  auto* loopOff = Engine::GameObject::Create("Off")->AddComponent<Engine::AudioSource>();
  loopOff->clip = Tone("hum", 1.0);
  loopOff->SetEnabled(false);
  audio->listAudioRunning = {loopOn, loopOff};
  Music()->volume = 1.f;
  // Puts the music 1.5 s in, so that a return to 0 can be told from music that never moved.
  Frames(90);
  audio->SetSfx();  // effects off

  audio->ResetAllAudio();
  EXPECT_TRUE(Music()->isPlaying());
  EXPECT_NEAR(Music()->time(), 0.0, 1e-9) << "the music starts again";
  EXPECT_FLOAT_EQ(Music()->volume, 0.5f);
  EXPECT_FALSE(Music()->mute);
  EXPECT_TRUE(loopOn->isPlaying());
  EXPECT_FLOAT_EQ(loopOn->volume, 1.f);
  EXPECT_TRUE(loopOn->mute) << "effects are off";
  EXPECT_FALSE(loopOff->isPlaying()) << "disabled sources stay as they are";

  // Turns the music off before a second reset: the music must start again but stay muted, as its
  // own switch says.
  audio->SetMusic();
  audio->ResetAllAudio();
  EXPECT_TRUE(Music()->mute);
  EXPECT_TRUE(Music()->isPlaying());
}

TEST_F(GameAudioTest, MoneyGainedPlaysTheCoinSoundUnlessEffectsAreOff) {
  Build();
  auto* wallet = Engine::GameObject::Create("MoneyUI")->AddComponent<MOX_MoneyUI>();
  Frames(1);
  // The played field is a running total over the steps. Only a positive amount with sound wanted
  // and effects on adds to it, so it stays at 1 for -50, for 0 and for the 100 gained with effects
  // off.
  struct Step {
    int64_t amount;
    bool sound;
    bool effectsOn;
    int played;
  } steps[] = {{100, true, true, 1}, {-50, false, true, 1}, {0, true, true, 1}, {100, true, false, 1}, {70, true, true, 2}};
  for (const Step& s : steps) {
    // SetSfx flips the switch, so it is called only when the current state differs from the wanted
    // one.
    if (audio->RunSfx() != s.effectsOn) audio->SetSfx();
    MOX_UIEvent::AddMoney(s.amount, s.sound);
    EXPECT_EQ(Played("SFX_Sell_Buy"), s.played) << s.amount << (s.sound ? " with sound" : "");
  }
  // The money counts whether or not a sound played: from the opening 1500 the steps lead to 1720.
  EXPECT_EQ(wallet->moneyCur, 1500 + 100 - 50 + 100 + 70);
}

TEST_F(GameAudioTest, ExistingIsNullWithoutTheSceneAndTheStaticCallsDoNothing) {
  EXPECT_EQ(MOX_AudioManagerGame::Existing(), nullptr);
  MOX_AudioManagerGame::Play("jump");
  MOX_AudioManagerGame::ResetIfPresent();
  EXPECT_EQ(MOX_AudioManagerGame::Existing(), nullptr) << "no player is made by a call";
  Build();
  EXPECT_EQ(MOX_AudioManagerGame::Existing(), audio);
  MOX_AudioManagerGame::Play("jump");
  EXPECT_EQ(Played("jump"), 1);
  Engine::GameObject::Destroy(root);
  // The check comes a frame after Destroy, so that the player is gone by then.
  Frames(1);
  EXPECT_EQ(MOX_AudioManagerGame::Existing(), nullptr);
}

TEST_F(GameAudioTest, TheGamesClipsAllRegisterWithoutErrors) {
  std::vector<Engine::AudioClipPtr> all;
  for (const std::string& n : Engine::Synth::Names()) all.push_back(Engine::Synth::Clip(n));
  Build(all);
  // A missing "BGM" is reported as an error, so an empty list also shows that the music is among
  // the generated clips.
  EXPECT_TRUE(errors.empty());
  for (const char* n : {"SFX_LevelUp", "SFX_Buying", "SFX_Sell_Buy", "SFX_PutDown", "SFX_Boss", "SFX_Hit_Sound", "SFX_Hit",
                        "jump", "JumpDown", "popupscreen", "Step1", "Climb1"}) {
    audio->PlayOneShotInDictionary(n);
    EXPECT_EQ(Played(n), 1) << n;
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(GameAudioTest, ThePlayersStepsTakeTurnsAndASlapSaysOof) {
  Build({Tone("BGM", 2.0), Tone("Step1", 0.1), Tone("Step2", 0.1), Tone("Step3", 0.1), Tone("SFX_Hit", 0.3)});
  mover->listClipsWalk = {"Step1", "Step2", "Step3"};
  // Four steps over three clips come out as Step2, Step3, Step1, Step2: the position moves on
  // before the clip is played, so the first entry is heard third.
  for (int i = 0; i < 4; ++i) mover->RunAudio();  // the walk cycle's footstep events
  EXPECT_EQ(Played("Step2"), 2);
  EXPECT_EQ(Played("Step3"), 1);
  EXPECT_EQ(Played("Step1"), 1);

  mover->BeSlap({0.f, 0.7f, 1.f}, 10.f);
  EXPECT_EQ(Played("SFX_Hit"), 1);

  audio->SetSfx();  // effects off: the mover hears it and plays no steps
  mover->RunAudio();
  // The sum stays at the four steps from before, which shows that this call played none of the
  // three clips.
  EXPECT_EQ(Played("Step1") + Played("Step2") + Played("Step3"), 4);
}
