// Symbols planted for the namespace check's own test: expected.txt lists the
// ones it must report; the rest are allowed.
#include <cstdlib>
#include <new>
#include <vector>

class UndoHistory
{
public:
    virtual ~UndoHistory();
    void clear();
};

UndoHistory::~UndoHistory() = default;
void UndoHistory::clear() {}

int globalCounter = 1;

void helper (int) {}

namespace olv
{
class Kept
{
public:
    virtual ~Kept();
    void run();
};

Kept::~Kept() = default;

void Kept::run()
{
    static std::vector<Kept*> seen;
    seen.push_back (this);
}

int counter = 2;
} // namespace olv

namespace
{
int hidden = 3;
}

struct Product
{
};

Product* createPluginFilter()
{
    return nullptr;
}

void* operator new (std::size_t size)
{
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept
{
    std::free (p);
}

int main()
{
    return hidden;
}
