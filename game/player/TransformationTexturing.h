#pragma once
// Paints the transformation models in the skin the player chose ("VehicleIndex"), so that the
// change of form shows the same robot, car and jet as the forms themselves.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"

class TransformationTexturing : public ms::Behaviour {
public:
    using Materials = std::vector<std::shared_ptr<ms::Material>>;
    using ObjectRef = ms::Ref<ms::GameObject>;

    ObjectRef _RobotBody, _RobotHead, _RobotBody1, _RobotHead1;
    Materials _RobotBodyMat, _RobotHeadMat;
    std::vector<ObjectRef> carbody;
    Materials _carBodyMat;
    std::vector<ObjectRef> _JetBody;
    ObjectRef _JetAntenna;
    Materials __JetBodyMat, ___JetAntennaMat;

    int skin() const { return vehicle; }

protected:
    void awake() override;

private:
    int vehicle = 0;
};
