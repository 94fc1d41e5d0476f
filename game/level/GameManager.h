/*
 * Gathers the scene references, run-time state and operations of a level in one behaviour that
 * other scripts reach through a static instance. The message behaviours call Promptmessage or
 * ActivateObjectiveBox on that instance when their objects switch on or off. Stage progress is
 * kept apart, in the LevelStatistics object held by LevelMg. Scene objects are held as ms::Ref,
 * while templates, materials and audio clips are held by shared_ptr.
 */
#pragma once
// The centre of the level scene: which level and skin to play, the player's forms and the change
// between them, health and stored potions, the kill counter, the objective box and the prompt box.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "engine/kits/Minimap.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// A declaration is enough for the Ref below; code that calls members through LevelMg must include
// LevelStatistics.h itself.
class LevelStatistics;

class GameManager : public ms::Behaviour {
public:
    // The message behaviours test this before each call and drop their text when it is empty, so
    // new callers should test it too.
    static ms::Ref<GameManager> instance;

    using ObjectRef = ms::Ref<ms::GameObject>;
    using Objects = std::vector<ObjectRef>;
    using Materials = std::vector<std::shared_ptr<ms::Material>>;

    // ---- set in the scene
    ObjectRef bars;
    Objects canvas;
    ms::Ref<ms::Transform> generalUI;
    ObjectRef car_Canvas;
    ObjectRef jet_canvas;
    ObjectRef JetCamera, mainCamera, car_Camera;
    ms::Ref<ms::Image> warning;
    ObjectRef robotPlayer, JetPlayer;
    Objects Cars;
    ObjectRef transformAnim;
    ObjectRef car_T_Anim;
    std::shared_ptr<ms::Template> blast;
    ObjectRef Levels;
    ms::Ref<ms::Image> healthbar;
    float playerHealth = 100;
    ms::Ref<ms::Minimap> miniMapView;  // its target follows the active form
    std::vector<std::shared_ptr<ms::AudioClip>> transformAudio;
    ms::Ref<ms::AudioSource> myAudio;
    ms::Ref<ms::Text> enemydestroyer, totalenemy;
    ms::Ref<ms::Text> levelnotext;
    ObjectRef Levelinfopanel;
    ms::Ref<ms::Text> Levelinfopaneltext;
    ObjectRef levelcompletesound, levelfailedsound;
    ObjectRef _RobotBody, _RobotHead;
    // Holding shared pointers keeps these materials alive even while no body is using them.
    Materials _RobotBodyMat, _RobotHeadMat;
    Objects JetBody;
    ObjectRef JetWing;
    Materials _JetBodyMat, _JetWingMat;
    ObjectRef _FerrariBody;
    Materials _FerrariMat;
    ObjectRef _rampcarBody;
    Materials __rampcarMat;
    Objects _buggyBody;
    Materials __buggyMat;
    std::vector<std::shared_ptr<ms::Template>> enemies;
    ms::Ref<ms::Text> playertotalHealth;
    Objects healthEffect;
    ObjectRef healthinfo;
    Objects robotsekeleton;
    ObjectRef gameplaysound;
    std::shared_ptr<ms::AudioClip> sound;
    ms::Ref<ms::AudioSource> source;
    std::shared_ptr<ms::AudioClip> cheetapower;
    ms::Ref<ms::Text> messagetext;
    ObjectRef messageprompt;
    int num = 0;

    // ---- run-time state
    int levelNo = 0;
    int robotselection = 0;
    ObjectRef activeLevel;
    // Its EnemyKillCountIterator goes back to 0 whenever a stage closes, so it is a different
    // number from robotdestroycounter below.
    ms::Ref<LevelStatistics> LevelMg;
    ObjectRef activePlayer;
    ObjectRef carPlayer;
    float targetTime = 0;
    bool gameOver = false;
    // Starts true, unlike the two flags beside it, so read its sense from the code that tests it.
    bool deadOnce = true;
    bool isTransforming = false;
    int player_num = 0;
    int robotdestroycounter = 0;
    int healthvalue = 0;

    // ---- operations
    void ReducePlayerHealth(float damage);
    void StopWarning();
    void Transformation(int player);
    void UseHealth();
    void AddHealth();
    void healthpickupsound();
    void HealthCheck();
    void hidehealtheffect();
    void EnemyIterator();
    // Returns a template, not a live enemy: it has to be instantiated before anything appears in
    // the scene.
    std::shared_ptr<ms::Template> GetEnemyWithID(int enemiyID);
    void StartingGame();
    void EnemyIntroStart();
    void PlayLevel();
    void ActivateObjectiveBox(std::string message);
    // PromptMessage and AlertMessages both end up here, so a change to this box affects both
    // kinds.
    void Promptmessage(std::string message);
    void Hidepromptmessage();
    void FormulaLevel();
    void JetLevel();
    void SP_Player();
    void StartLevel();
    void RobotMatselection();

protected:
    void awake() override;
    void start() override;

private:
    // The text is taken by value because a routine can run on after its caller has returned, when
    // a reference to the caller's string could dangle.
    ms::Routine typeMessage(std::string message, int which);
    ms::Routine finishTransformation();
    void retarget();
    void setHealthBar();
    void showStageAndCounts();
    int typingMessage_ = 0;  // the message the objective box is typing
};
