#pragma once

#include <typeinfo>

// @synchronized(object): a recursive lock per object (or per class, through
// its type_info), released when the guard leaves scope, also by an exception.
// Meant for long-lived objects and classes, such as the lazily made
// singletons; the lock of an object is kept for the life of the program.
//
//   std::shared_ptr<Store> Store::instance()
//   {
//       Synchronized lock(typeid(Store));
//       if (!instance_)
//           instance_ = alloc_init<Store>();
//       return instance_;
//   }
class Synchronized {
public:
    explicit Synchronized(const void* object);
    explicit Synchronized(const std::type_info& type) : Synchronized(static_cast<const void*>(&type)) { }
    ~Synchronized();
    Synchronized(const Synchronized&) = delete;
    Synchronized& operator=(const Synchronized&) = delete;

private:
    const void* object_;
};
