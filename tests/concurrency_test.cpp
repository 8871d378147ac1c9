// The server under the shell's threads: class objects requested from many
// apartments at once, and handlers made, used and released at the same time.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <iterator>
#include <thread>
#include <vector>

#include "shell_kit/shell_items.h"
#include "support/drop_data_object.h"
#include "support/handler_calls.h"
#include "support/handler_classes.h"
#include "support/menus.h"
#include "support/wyx_dll.h"
#include "wyxExtensions.h"

namespace {

const int kClassCount = static_cast<int>(std::size(kHandlerClasses));
const int kThreads = 16;

// Starts every thread's work at one moment, so that first requests race.
class StartingLine {
public:
    explicit StartingLine(int runners) : waiting_(runners) {}
    void Wait() {
        --waiting_;
        while (waiting_ > 0) {
            YieldProcessor();
        }
    }

private:
    std::atomic<int> waiting_;
};

TEST(Concurrency, EveryApartmentGetsTheOneClassObjectOfEachClass) {
    wyx::Dll();  // loaded before the race, as the shell loads it once
    const int rounds = 200;
    std::vector<std::vector<IUnknown*>> seen(kThreads, std::vector<IUnknown*>(kClassCount, nullptr));
    std::atomic<int> failures{0};
    StartingLine line(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ComApartment apartment;
            line.Wait();
            for (int round = 0; round < rounds; ++round) {
                for (int c = 0; c < kClassCount; ++c) {
                    IClassFactory* factory = nullptr;
                    if (FAILED(wyx::GetClassObject(*kHandlerClasses[(c + t) % kClassCount].clsid, IID_IClassFactory,
                                                   reinterpret_cast<void**>(&factory)))) {
                        ++failures;
                        continue;
                    }
                    IUnknown*& first = seen[t][(c + t) % kClassCount];
                    if (first == nullptr) {
                        first = factory;
                    } else if (first != factory) {
                        ++failures;
                    }
                    factory->Release();
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(0, failures.load());
    for (int c = 0; c < kClassCount; ++c) {
        for (int t = 1; t < kThreads; ++t) {
            EXPECT_EQ(seen[0][c], seen[t][c]) << "class " << c << ", thread " << t;
        }
    }
    EXPECT_EQ(S_OK, wyx::CanUnloadNow());
}

TEST(Concurrency, HandlersMadeAndReleasedOnManyThreadsAtOnce) {
    wyx::Dll();
    const int rounds = 100;
    std::atomic<int> failures{0};
    StartingLine line(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ComApartment apartment;
            line.Wait();
            for (int round = 0; round < rounds; ++round) {
                const CLSID& clsid = *kHandlerClasses[(round + t) % kClassCount].clsid;
                ComPtr<IShellExtInit> init = wyx::CreateHandler<IShellExtInit>(clsid);
                ComPtr<IContextMenu> menu = Query<IContextMenu>(init);
                if (!menu) {
                    ++failures;
                    continue;
                }
                DropDataObject data({"C:\\windows\\Everything\\song.mp3"});
                init->Initialize(nullptr, &data, nullptr);
                Menu popup = PopupWith({});
                HRESULT hr = menu->QueryContextMenu(popup.get(), 0, 1, 100, CMF_NORMAL);
                char help[64];
                if (FAILED(hr) || FAILED(menu->GetCommandString(0, GCS_HELPTEXTA, nullptr, help, sizeof help)) ||
                    data.MediaReleased() != data.GetDataCalls()) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(S_OK, wyx::CanUnloadNow());
}

}  // namespace
