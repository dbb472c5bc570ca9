/*
 * Maps an instrument type number to its behaviour: type 1 gets an Mv31Behaviour over the given
 * store and readings, and any other type gets nullptr.
 */
#include "TypeBehaviour.h"

#include "Mv31Behaviour.h"

namespace mvsim {

std::unique_ptr<TypeBehaviour> MakeTypeBehaviour(int type, PropertyStore &props, const Readings &readings)
{
    switch (type) {
    case 1:
        return std::make_unique<Mv31Behaviour>(props, readings);
    default:
        return nullptr;
    }
}

} // namespace mvsim
