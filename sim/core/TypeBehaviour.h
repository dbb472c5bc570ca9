#pragma once
#include "PropertyStore.h"
#include "Readings.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mvsim {

// What makes an instrument type behave like one: readings computed from its
// settings, the effects of writes, and commands typed on mvsim's standard input.
// Times are microseconds since the instrument started.
class TypeBehaviour {
public:
    virtual ~TypeBehaviour() = default;
    // A numeric reading the behaviour computes; false leaves the stored or moving value.
    virtual bool Read(const std::string &name, uint64_t nowUs, double &value) = 0;
    // After a property was written (the new value is in the store).
    virtual void Wrote(const std::string &name, uint64_t nowUs) = 0;
    // A line of standard input; false when it is not one of the type's commands.
    virtual bool Command(const std::string &line, uint64_t nowUs) = 0;
};

// The behaviour of instrument type 1..3; nullptr for a type without one.
std::unique_ptr<TypeBehaviour> MakeTypeBehaviour(int type, PropertyStore &props, const Readings &readings);

} // namespace mvsim
