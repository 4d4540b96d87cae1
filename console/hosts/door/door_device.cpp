#include "door_device.h"

#include <memory>
#include <utility>

#include "descriptor_link.h"

namespace console {

DoorDevice::DoorDevice(DoorLink link, DoorLimits limits, int timeUpStatus,
                       std::function<DoorClock::time_point()> now)
    : DoorSession(std::make_unique<DescriptorLink>(link.inputFd, link.outputFd, limits.time),
                  link.telnet, limits, timeUpStatus, std::move(now)) {}

}  // namespace console
