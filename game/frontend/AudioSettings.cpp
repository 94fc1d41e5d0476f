/*
 * Applies sound and picture settings and keeps them in the store. The mute switch (when told to
 * remember), the music slider and the quality buttons read the stored value as they start, then
 * write it and apply it in the same call when the player changes it. Two kinds of volume work side
 * by side: the global listener volume, moved between 0 and 1 by the mute switch, and the volume of
 * single sources, set from the music value. Sources flagged to ignore the listener volume are left
 * out of the first.
 */
#include "game/frontend/AudioSettings.h"

#include "engine/core/Engine.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/RenderSystem.h"
#include "game/frontend/MenuCommon.h"
#include "game/progress/playerPreferenceManagerScript.h"

// ---- AudioOnOff

bool AudioOnOff::storedMuted() { return frontend::store().getInt(kStoredKey, 0) == 1; }

void AudioOnOff::restoreListenerVolume() { ms::AudioListener::setVolume(storedMuted() ? 0.f : 1.f); }

void AudioOnOff::onEnable() {
    if (once_) return;
    once_ = true;
    // With remember off this is false whatever the field held before, so the stored choice counts
    // only for a toggle that remembers.
    muted = remember && storedMuted();
    frontend::setShown(soundOff, muted);
    if (muted) {
        frontend::hide(soundOn);
        ms::AudioListener::setVolume(0);
    }
}

void AudioOnOff::update() {
    // Other code may raise the listener volume at a pause or scene change; a remembered mute puts
    // it back to 0 on the next update.
    if (remember && muted && ms::AudioListener::volume() > 0) ms::AudioListener::setVolume(0);
}

void AudioOnOff::SoundMethod() {
    // Written before muted flips, so it stores the state being entered: muted true stores 0, muted
    // false stores 1.
    if (remember) frontend::store().setInt(kStoredKey, muted ? 0 : 1);
    if (muted) {
        frontend::hide(soundOff);
        frontend::show(soundOn);
        muted = false;
        ms::AudioListener::setVolume(1);
    } else {
        frontend::hide(soundOn);
        frontend::show(soundOff);
        muted = true;
        ms::AudioListener::setVolume(0);
    }
}

MS_REFLECT(AudioOnOff, ms::Behaviour) {
    t.field("soundOn", &AudioOnOff::soundOn);
    t.field("soundOff", &AudioOnOff::soundOff);
    t.field("muted", &AudioOnOff::muted);
    t.field("remember", &AudioOnOff::remember);
    t.op("SoundMethod", &AudioOnOff::SoundMethod);
}

// ---- Music_Controller

void Music_Controller::update() {
    // Polled every frame, so the source follows the slider without a change handler; nothing is
    // stored here.
    if (music && volume) music->setVolume(volume->value());
}

MS_REFLECT(Music_Controller, ms::Behaviour) {
    t.field("volume", &Music_Controller::volume);
    t.field("music", &Music_Controller::music);
    t.field("value", &Music_Controller::value);
}

// ---- musicVolumeAdjustScript

namespace {
// Gives null for an empty holder as well as for one without the component; the callers then fall
// back to the literal key "MusicSensitivity".
playerPreferenceManagerScript* preferenceOn(const ms::Ref<ms::GameObject>& holder) {
    return holder ? holder->getComponent<playerPreferenceManagerScript>() : nullptr;
}
float storedMusic(const ms::Ref<playerPreferenceManagerScript>& p) {
    // absent reads as 0, whether or not a preference manager is at hand
    return frontend::store().getFloat(p ? p->MusicSensitivity : std::string("MusicSensitivity"), 0.0f);
}
}  // namespace

void musicVolumeAdjustScript::awake() {
    // Must come before the volume is read, because pPms decides which store key is used.
    pPms = preferenceOn(playerPreference);
    if (auto* src = gameObject()->getComponent<ms::AudioSource>()) src->setVolume(storedMusic(pPms));
}

MS_REFLECT(musicVolumeAdjustScript, ms::Behaviour) {
    t.field("playerPreference", &musicVolumeAdjustScript::playerPreference);
    t.field("pPms", &musicVolumeAdjustScript::pPms);
}

// ---- menuSettingManagerScript

float menuSettingManagerScript::storedVolume() const { return storedMusic(pPms); }

void menuSettingManagerScript::onEnable() {
    if (once_) return;
    once_ = true;
    pPms = preferenceOn(preferenceManager);
    const float v = storedVolume();
    // Set without notifying, so showing the stored value does not count as a move by the player.
    // The sources therefore get their volume from the separate call below.
    if (auto* s = musicSlider ? musicSlider->getComponent<ms::Slider>() : nullptr) s->setValueWithoutNotify(v);
    SetvolumeOfAudioSources(v);
}

void menuSettingManagerScript::SetvolumeOfAudioSources(float vol) {
    for (auto& o : audioSourcesUsed)
        if (auto* src = o ? o->getComponent<ms::AudioSource>() : nullptr) src->setVolume(vol);
}

// Run when the slider changes: stores its value and applies it at once. With no slider it returns
// early, leaving both the store and the sources as they were.
void menuSettingManagerScript::SetmusicValue() {
    auto* s = musicSlider ? musicSlider->getComponent<ms::Slider>() : nullptr;
    if (!s) return;
    const float v = s->value();
    // The same choice of key as in storedMusic; if the two differed, the saved volume would not be
    // found at the next start.
    frontend::store().setFloat(pPms ? pPms->MusicSensitivity : std::string("MusicSensitivity"), v);
    SetvolumeOfAudioSources(v);
}

MS_REFLECT(menuSettingManagerScript, ms::Behaviour) {
    using M = menuSettingManagerScript;
    t.field("musicSlider", &M::musicSlider);
    t.field("audioSourcesUsed", &M::audioSourcesUsed);
    t.field("preferenceManager", &M::preferenceManager);
    t.field("pPms", &M::pPms);
    t.op("SetmusicValue", &M::SetmusicValue);
    t.op("SetvolumeOfAudioSources", &M::SetvolumeOfAudioSources);
}

// ---- soundclick

void soundclick::PlaySound() {
    ms::debugLog("sound");
    if (source && click) source->playOneShot(click);
}

MS_REFLECT(soundclick, ms::Behaviour) {
    t.field("source", &soundclick::source);
    t.field("click", &soundclick::click);
    t.op("PlaySound", &soundclick::PlaySound);
}

// ---- SfxCheck

void SfxCheck::awake() {
    AudioPlayer = gameObject()->getComponent<ms::AudioSource>();
    // A flag that was never stored reads as 0, so the sound stays silent until something stores 1.
    if (AudioPlayer && frontend::store().getInt("SFXPlayerActive", 0) == 1) AudioPlayer->play();
}

MS_REFLECT(SfxCheck, ms::Behaviour) { t.field("AudioPlayer", &SfxCheck::AudioPlayer); }

// ---- IgnoreAudioListener

void IgnoreAudioListener::onEnable() {
    if (once_) return;
    once_ = true;
    // These sources keep their own volume even while the mute switch holds the listener at 0.
    for (auto& s : ignorelistner)
        if (s) s->ignoreListenerVolume = true;
}

MS_REFLECT(IgnoreAudioListener, ms::Behaviour) { t.field("ignorelistner", &IgnoreAudioListener::ignorelistner); }

// ---- OverRideAudioListener

void OverRideAudioListener::awake() {
    ms::Transform* t = transform();
    // The child count is tested first because child(0) needs a child to exist; without one Aud
    // becomes null and nothing is exempted.
    Aud = t->childCount() > 0 ? t->child(0)->gameObject()->getComponent<ms::AudioSource>() : nullptr;
    if (Aud) Aud->ignoreListenerVolume = true;
}

MS_REFLECT(OverRideAudioListener, ms::Behaviour) { t.field("Aud", &OverRideAudioListener::Aud); }

// ---- QualitySetting

void QualitySetting::awake() {
    // The default -1 stands for "nothing stored" and fails the range test below, so the current
    // level stays.
    const int stored = frontend::store().getInt(kStoredKey, -1);
    // a level this machine does not offer (a store from elsewhere) leaves the current one
    if (stored >= 0 && stored < static_cast<int>(ms::Quality::names().size())) ms::Quality::setLevel(stored);
}

void QualitySetting::onEnable() { showCurrent(); }

void QualitySetting::showCurrent() {
    const int current = ms::Quality::level();
    // Marks are matched by index: at level 2 only marks[2] is shown. A level beyond the end of the
    // list hides them all.
    for (size_t i = 0; i < marks.size(); ++i) frontend::setShown(marks[i], static_cast<int>(i) == current);
}

void QualitySetting::SetQuality(int qualityindex) {
    if (src && click)
        if (auto* own = src->gameObject()->getComponent<ms::AudioSource>()) own->playOneShot(click);
    ms::Quality::setLevel(qualityindex);
    // what the platform took (it keeps the level for an index it does not offer)
    frontend::store().setInt(kStoredKey, ms::Quality::level());
    showCurrent();
}

MS_REFLECT(QualitySetting, ms::Behaviour) {
    t.field("click", &QualitySetting::click);
    t.field("src", &QualitySetting::src);
    t.field("marks", &QualitySetting::marks);
    t.op("SetQuality", &QualitySetting::SetQuality);
}

// ---- Animationsoundcntroller

void Animationsoundcntroller::playsound() {
    if (btnsounds.empty() || !audiosource) return;
    // The upper bound is exclusive, so three clips give 0 to 2. The empty list has to be turned
    // away first, as it would leave no valid index.
    const int i = ms::engine().random().range(0, static_cast<int>(btnsounds.size()));
    if (btnsounds[static_cast<size_t>(i)]) audiosource->playOneShot(btnsounds[static_cast<size_t>(i)]);
}

MS_REFLECT(Animationsoundcntroller, ms::Behaviour) {
    t.field("btnsounds", &Animationsoundcntroller::btnsounds);
    t.field("audiosource", &Animationsoundcntroller::audiosource);
    t.op("playsound", &Animationsoundcntroller::playsound);
}
