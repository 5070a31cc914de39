#pragma once

namespace trailhead::engine {
class JsonValue;
}

namespace trailhead::vehicle {

/// How a jeep drives. Units are in the names; a vehicle file's "physics" object uses the same
/// keys (see `Read`). Plain data.
struct VehicleTuning {
  float massKg = 1400.0f;
  float topSpeedKmh = 110.0f;
  float reverseTopSpeedKmh = 30.0f;
  /// Drive force at a standstill, all driven wheels together; it falls to 0 at top speed.
  float engineForceN = 6500.0f;
  bool allWheelDrive = true;
  float brakeForceN = 9000.0f;                // all wheels together at full brake
  float handbrakeForceN = 6000.0f;            // rear wheels together
  float rollingResistanceN = 250.0f;          // while coasting
  float airDragKgPerM = 0.45f;                // drag force = this × speed²
  float maxSteerDeg = 34.0f;                  // front wheel lock at a standstill
  float highSpeedSteerDeg = 9.0f;             // lock at top speed
  float steerSpeedDegPerS = 170.0f;           // how fast the wheels turn toward the asked angle
  float gripSlip = 1.6f;                      // friction slip: tyre force per unit of wheel load
  float handbrakeGripFactor = 0.55f;          // rear grip while the handbrake is on
  float suspensionRestM = 0.35f;              // longest suspension (wheel fully hanging)
  float suspensionTravelM = 0.25f;            // how far it may compress from there
  float suspensionStiffnessNPerM = 42000.0f;  // per wheel
  float suspensionCompressionDampingNsPerM = 2600.0f;
  float suspensionReboundDampingNsPerM = 3600.0f;
  float antiRollNPerM = 9000.0f;  // per axle
  float rollInfluence = 0.25f;    // 0..1: how much tyre side forces roll the body
  float wheelRadiusM = 0.42f;
  float wheelbaseM = 2.6f;    // front to rear axle
  float trackWidthM = 1.7f;   // left to right wheel centres
  float axleHeightM = -0.3f;  // wheel centres below the body origin, fully hanging
  /// A third, middle pair of wheels at this distance along the body (negative: behind its
  /// origin), on springs and drive like the others; the front and rear pairs stay where the
  /// wheelbase puts them.
  bool sixWheels = false;
  float middleAxleZM = 0.0f;
  float centerOfMassHeightM = -0.1f;  // lowered centre of mass, relative to the body origin
  float resetLiftM = 0.6f;            // how far ResetUpright lifts the jeep

  /// Reads the keys above from a JSON object into `tuning`; absent keys keep what it holds, and
  /// a value of the wrong kind is a problem reported through the object's reader.
  static void Read(const engine::JsonValue& object, VehicleTuning* tuning);
};

}  // namespace trailhead::vehicle
