// Creates, copies, assigns and deletes the installed Sondrel's exported class, also through a
// class of its own as the program does.
#include <sensorres/SensorResource.h>

#include <cstdio>
#include <memory>
#include <typeinfo>

namespace {

class CResourceHolder : public CSensorResource {};

}  // namespace

int main() {
    CSensorResource first;
    CSensorResource copy(first);
    copy = first;
    std::unique_ptr<CSensorResource> held = std::make_unique<CResourceHolder>();
    const CSensorResource sliced(*held);
    held.reset();
    if (typeid(copy) != typeid(CSensorResource) || typeid(sliced) != typeid(CSensorResource)) {
        std::fprintf(stderr, "FAIL: a copy is not a CSensorResource\n");
        return 1;
    }
    return 0;
}
