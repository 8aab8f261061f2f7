#pragma once
// ServiceTable: the engine services of one world, found by their type. The world fills it when
// it is made; the engine's components reach a service through it (component.service<T>()), so
// that no engine folder below the world needs to know the world. Game code may use either this
// or the world's own accessors.
//
//   table.Provide<PhysicsWorld>(physics);       // the world, once
//   PhysicsWorld& p = table.Get<PhysicsWorld>(); // anyone holding the table

#include <cstddef>
#include <typeinfo>
#include <vector>

namespace platform {

class ServiceTable {
public:
    // Makes `service` the table's service of type `Service` (which may be const-qualified: a
    // `const T` is found only as `const T`). It must outlive the table.
    template <class Service>
    void Provide(Service& service) {
        const std::size_t slot = SlotOf<Service>();
        if (slots_.size() <= slot) slots_.resize(slot + 1, nullptr);
        slots_[slot] = const_cast<void*>(static_cast<const void*>(&service));
    }

    // The service of type `Service`; throws std::logic_error naming the type if none was provided.
    template <class Service>
    Service& Get() const {
        const std::size_t slot = SlotOf<Service>();
        if (slot >= slots_.size() || !slots_[slot]) Missing(typeid(Service).name());
        return *static_cast<Service*>(slots_[slot]);
    }

private:
    // Each type gets its slot on first use; the slots say nothing about the run.
    static std::size_t NextSlot();
    template <class Service>
    static std::size_t SlotOf() {
        static const std::size_t slot = NextSlot();
        return slot;
    }
    [[noreturn]] static void Missing(const char* type);

    std::vector<void*> slots_;
};

}  // namespace platform
