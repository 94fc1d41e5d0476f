/*
 * Runs the registration of the engine's types and asset kinds as one explicit list, grouped by
 * subsystem. A name ending in Kind stands for an asset kind: TextureKind reaches the function that
 * MS_ASSET_KIND(Texture) defines, which enters a loader in the table held by Assets. The other
 * entries name the types themselves. Order matters between a base and its derived types, so a new
 * line goes below its base.
 */
#include "engine/runtime/EngineTypes.h"

#include "engine/reflect/Reflect.h"

namespace ms {

// Bases before the types derived from them.
void registerEngineTypes() {
    // These four lead the list because later groups build on them; moving one down can put a
    // derived type ahead of its base.
    MS_REGISTER(GameObject);
    MS_REGISTER(Component);
    MS_REGISTER(Transform);
    MS_REGISTER(Behaviour);

    // physics
    MS_REGISTER(RigidBody);
    MS_REGISTER(ForceMode);
    MS_REGISTER(Collider);
    MS_REGISTER(BoxCollider);
    MS_REGISTER(SphereCollider);
    MS_REGISTER(CapsuleCollider);
    MS_REGISTER(CharacterController);

    // nav
    MS_REGISTER(NavAgent);
    MS_REGISTER(NavObstacleShape);
    MS_REGISTER(NavObstacle);

    // anim
    MS_REGISTER(Animator);
    MS_REGISTER(PosePart);
    MS_REGISTER(PoseBlend);
    MS_REGISTER(AnimatorControllerKind);

    // audio
    MS_REGISTER(AudioSource);
    MS_REGISTER(AudioClipKind);

    // ui
    MS_REGISTER(RectTransform);
    MS_REGISTER(CanvasRenderMode);
    MS_REGISTER(Canvas);
    MS_REGISTER(TextAnchor);
    MS_REGISTER(Text);
    MS_REGISTER(ImageType);
    MS_REGISTER(FillMethod);
    MS_REGISTER(Image);
    MS_REGISTER(PointerHandler);
    MS_REGISTER(Button);
    MS_REGISTER(SliderDirection);
    MS_REGISTER(Slider);
    MS_REGISTER(EventTrigger);
    MS_REGISTER(JoystickAxes);
    MS_REGISTER(Joystick);
    MS_REGISTER(HeldButton);
    MS_REGISTER(BindingArg);
    MS_REGISTER(UIBinding);
    MS_REGISTER(SpriteKind);

    // render
    MS_REGISTER(Camera);
    MS_REGISTER(LightType);
    MS_REGISTER(Light);
    MS_REGISTER(Environment);
    MS_REGISTER(PrimitiveShape);
    MS_REGISTER(MeshRenderer);
    MS_REGISTER(ModelPoser);
    // WheelPoser's reflection block names Behaviour as its base, so this line depends on Behaviour
    // being registered above.
    MS_REGISTER(WheelPoser);
    MS_REGISTER(ParticleSystem);
    MS_REGISTER(MaterialKind);
    MS_REGISTER(ModelKind);
    // Until this has run, asking Assets for a "texture" fails with "unknown asset kind".
    MS_REGISTER(TextureKind);

    // services
    MS_REGISTER(HouseAdvertKind);
    MS_REGISTER(DamageRecord);
    MS_REGISTER(Projectile);
    MS_REGISTER(ProjectileLauncher);
    MS_REGISTER(DamageOnContact);
    MS_REGISTER(ObjectPool);
    MS_REGISTER(Tweener);
    MS_REGISTER(MinimapMarker);
    MS_REGISTER(Minimap);
    MS_REGISTER(FollowCamera);
    MS_REGISTER(VehicleCamera);
    MS_REGISTER(FlightCamera);
    MS_REGISTER(ThirdPersonController);
    MS_REGISTER(JetFlightController);
    MS_REGISTER(VehiclePedal);
    MS_REGISTER(CarController);
    MS_REGISTER(DailyRewards);
    MS_REGISTER(LayerPair);
    MS_REGISTER(PhysicsLayers);
}

}  // namespace ms
