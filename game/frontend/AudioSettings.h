#pragma once
// Sound and picture settings: the global sound toggle, the music volume (live and stored), the
// click and random-sound players, the start-up sound gated by a stored flag, sources exempt from
// the global volume, and the quality level.
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Slider.h"

class playerPreferenceManagerScript;

class AudioOnOff : public ms::Behaviour {
public:
    static constexpr const char* kStoredKey = "SoundMuted";

    ms::Ref<ms::GameObject> soundOn, soundOff;
    bool muted = false;
    // Keeps the player's choice in the store and holds it: restored when the toggle starts, and
    // re-applied when something else turns the sound back up.
    bool remember = false;
    void SoundMethod();

    // Turns the global volume back up after a pause or a scene change: to 1, or held at 0 while
    // the player's stored choice is "sound off".
    static void restoreListenerVolume();
    static bool storedMuted();

protected:
    void onEnable() override;
    void update() override;

private:
    bool once_ = false;
};

class Music_Controller : public ms::Behaviour {
public:
    ms::Ref<ms::Slider> volume;
    ms::Ref<ms::AudioSource> music;
    float value = 0;

protected:
    void update() override;
};

// Sets its own audio source to the stored music volume when it is created.
class musicVolumeAdjustScript : public ms::Behaviour {
public:
    ms::Ref<ms::GameObject> playerPreference;
    ms::Ref<playerPreferenceManagerScript> pPms;

protected:
    void awake() override;
};

// The stored music volume: a slider that writes it and the sources it applies to.
class menuSettingManagerScript : public ms::Behaviour {
public:
    ms::Ref<ms::GameObject> musicSlider;
    std::vector<ms::Ref<ms::GameObject>> audioSourcesUsed;
    ms::Ref<ms::GameObject> preferenceManager;
    ms::Ref<playerPreferenceManagerScript> pPms;

    void SetmusicValue();
    void SetvolumeOfAudioSources(float vol);

protected:
    void onEnable() override;

private:
    float storedVolume() const;
    bool once_ = false;
};

class soundclick : public ms::Behaviour {
public:
    ms::Ref<ms::AudioSource> source;
    std::shared_ptr<ms::AudioClip> click;
    void PlaySound();
};

// Plays the object's own sound at start when the stored "SFXPlayerActive" is 1.
class SfxCheck : public ms::Behaviour {
public:
    ms::Ref<ms::AudioSource> AudioPlayer;

protected:
    void awake() override;
};

class IgnoreAudioListener : public ms::Behaviour {
public:
    std::vector<ms::Ref<ms::AudioSource>> ignorelistner;

protected:
    void onEnable() override;

private:
    bool once_ = false;
};

// Exempts the first child's audio source from the global volume.
class OverRideAudioListener : public ms::Behaviour {
public:
    ms::Ref<ms::AudioSource> Aud;

protected:
    void awake() override;
};

// The picture quality buttons. The level chosen is kept in the store ("QualityLevel") and set
// again when the settings next start, and `marks` (one per level) show which one is current.
class QualitySetting : public ms::Behaviour {
public:
    static constexpr const char* kStoredKey = "QualityLevel";

    std::shared_ptr<ms::AudioClip> click;
    ms::Ref<ms::AudioSource> src;
    std::vector<ms::Ref<ms::GameObject>> marks;
    void SetQuality(int qualityindex);

protected:
    void awake() override;
    void onEnable() override;

private:
    void showCurrent();
};

class Animationsoundcntroller : public ms::Behaviour {
public:
    std::vector<std::shared_ptr<ms::AudioClip>> btnsounds;
    ms::Ref<ms::AudioSource> audiosource;
    void playsound();
};
