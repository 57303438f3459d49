/*
 * Checks the chains of hooks placed in front of a control's or a window's procedure: calling
 * order, swallowing, removal, and the return of the initial procedure. The typed tests run the
 * same steps on two kinds of target, one hooked through WindowProc and one through GWLP_WNDPROC.
 * Each logging hook appends its name to the target's log and passes the message on through its
 * link object, so the log spells out the path of one test message. The tests share the controller
 * that cxWindowProcController returns, so each has to end with a chain count of zero.
 */
#include "messagesfixture.h"

#include "ui/foundation/messages/cxWindowProcs.h"

#include "platform/controls/forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

using namespace messagestest;

namespace {

// A hooked target: a control of the class library (through WindowProc) or
// a bare window (through GWLP_WNDPROC). Its initial procedure logs "I" for
// the test message.
class Target {
public:
    virtual ~Target() = default;
    // The returned link serves two purposes: the hook calls the previous procedure through it, and
    // RemoveWindowProc takes it to undo the hook.
    virtual TcxWindowProcLinkedObject* Add(TWndMethod hook) = 0;
    // The identity of the target's current procedure.
    virtual std::type_index CurrentProc() const = 0;
    virtual LONG_PTR CurrentProcAddress() const = 0;
    virtual HWND Window() const = 0;
    LRESULT Send() { return SendMessageW(Window(), TestMessage1, 0, 0); }

    std::string log;
};

class ControlTarget : public Target {
public:
    ControlTarget() : form_(TCustomForm::Make<TForm>(nullptr)) {
        // The form's earlier procedure is captured by value and receives everything but the test
        // message, so the form keeps its normal window handling. The result 42 marks an answer
        // that came from the initial procedure.
        form_->SetWindowProc([this, inherited = form_->WindowProc()](TMessage& message) {
            if (message.Msg == TestMessage1) {
                log += "I";
                message.Result = 42;
                return;
            }
            inherited(message);
        });
        // Read after the wrapper above is installed, so the initial type is that of the wrapper's
        // lambda, not of the form's own procedure. Each lambda expression has its own type, which
        // is what makes target_type usable as an identity.
        initial_ = form_->WindowProc().target_type();
    }
    ~ControlTarget() override { form_->Free(); }
    TcxWindowProcLinkedObject* Add(TWndMethod hook) override {
        return cxWindowProcController()->AddControlWindowProc(form_, std::move(hook));
    }
    std::type_index CurrentProc() const override { return form_->WindowProc().target_type(); }
    // A control's hooks do not touch the window's procedure address, so a constant 0 makes the
    // address comparisons hold and leaves the check to CurrentProc.
    LONG_PTR CurrentProcAddress() const override { return 0; }
    HWND Window() const override { return form_->Handle(); }
    bool IsInitial() const { return CurrentProc() == initial_; }
    TForm* Form() const { return form_; }

private:
    TForm* form_;
    std::type_index initial_{typeid(void)};
};

class HandleTarget : public Target {
public:
    HandleTarget()
        : window_(AllocateHWnd([this](TMessage& message) {
              if (message.Msg == TestMessage1) {
                  log += "I";
                  message.Result = 42;
                  return;
              }
              message.Result = DefWindowProcW(window_, message.Msg, message.WParam, message.LParam);
          })) {}
    ~HandleTarget() override { DeallocateHWnd(window_); }
    TcxWindowProcLinkedObject* Add(TWndMethod hook) override {
        return cxWindowProcController()->AddHandleWindowProc(window_, std::move(hook));
    }
    // The reverse of the control's case: a bare window has no function object to identify, so the
    // type is constant and the address carries the check.
    std::type_index CurrentProc() const override { return typeid(void); }
    LONG_PTR CurrentProcAddress() const override { return GetWindowLongPtrW(window_, GWLP_WNDPROC); }
    HWND Window() const override { return window_; }

private:
    HWND window_;
};

// A hook that logs name for the test message and passes it on unless told
// to swallow it.
TWndMethod LoggingHook(Target& target, const char* name, TcxWindowProcLinkedObject** self, bool passOn = true) {
    // self is the address of the caller's variable, not its value, because the link does not exist
    // until Add has taken this hook and returned. The variable and the target must both outlive
    // the hook.
    return [&target, name, self, passOn](TMessage& message) {
        if (message.Msg == TestMessage1) target.log += name;
        // Even a swallowing hook passes on everything but the test message, since the window still
        // needs its other messages handled.
        if (passOn || message.Msg != TestMessage1) (*self)->CallPrevWindowProc(message);
    };
}

// Typed rather than parameterized, so that these tests run where they are
// registered, before the program's last test.
template <class T>
class WindowProcChains : public ::testing::Test {
protected:
    // Recorded before a hook goes in, so that tests can compare against the unhooked state.
    void SetUp() override {
        originalAddress = target.CurrentProcAddress();
        originalProc = target.CurrentProc();
    }
    void TearDown() override {
        // Runs before the target member is destroyed, so the hooks leave while the control or
        // window still lives. Links already removed by the test are null here, and removing null
        // does nothing.
        for (TcxWindowProcLinkedObject** hook : {&h1, &h2}) cxWindowProcController()->RemoveWindowProc(*hook);
        EXPECT_EQ(cxWindowProcController()->ChainCount(), 0);
    }
    static constexpr bool IsHandle = std::is_same_v<T, HandleTarget>;

    T target;
    TcxWindowProcLinkedObject* h1 = nullptr;
    TcxWindowProcLinkedObject* h2 = nullptr;
    LONG_PTR originalAddress = 0;
    std::type_index originalProc{typeid(void)};
};

using TargetKinds = ::testing::Types<ControlTarget, HandleTarget>;
TYPED_TEST_SUITE(WindowProcChains, TargetKinds);

TYPED_TEST(WindowProcChains, NewestHookFirstThenOlderThenInitial) {
    auto& t = this->target;
    this->h1 = t.Add(LoggingHook(t, "1", &this->h1));
    this->h2 = t.Add(LoggingHook(t, "2", &this->h2));
    // The 42 set by the initial procedure comes back through both hooks unchanged, as they share
    // one TMessage.
    EXPECT_EQ(t.Send(), 42);
    EXPECT_EQ(t.log, "21I");
    EXPECT_EQ(cxWindowProcController()->ChainCount(), 1);
}

TYPED_TEST(WindowProcChains, HookThatDoesNotPassOnSwallowsTheMessage) {
    auto& t = this->target;
    this->h1 = t.Add(LoggingHook(t, "1", &this->h1));
    this->h2 = t.Add(LoggingHook(t, "2", &this->h2, false));
    // Neither the older hook nor the initial procedure runs, so nothing sets the result to 42.
    EXPECT_EQ(t.Send(), 0);
    EXPECT_EQ(t.log, "2");
}

TYPED_TEST(WindowProcChains, RemovingTheOlderHookKeepsTheChainEntry) {
    auto& t = this->target;
    this->h1 = t.Add(LoggingHook(t, "1", &this->h1));
    // With one hook in place the target already points at the chain's entry. Comparing it again
    // after that hook is gone shows that the entry does not depend on the first hook.
    const LONG_PTR entryAddress = t.CurrentProcAddress();
    const std::type_index entry = t.CurrentProc();
    this->h2 = t.Add(LoggingHook(t, "2", &this->h2));
    cxWindowProcController()->RemoveWindowProc(this->h1);
    EXPECT_EQ(this->h1, nullptr);
    EXPECT_EQ(t.Send(), 42);
    EXPECT_EQ(t.log, "2I");
    EXPECT_EQ(t.CurrentProcAddress(), entryAddress);
    EXPECT_EQ(t.CurrentProc(), entry);
    EXPECT_EQ(cxWindowProcController()->ChainCount(), 1);
}

TYPED_TEST(WindowProcChains, RemovingTheLastHookPutsTheInitialProcedureBack) {
    auto& t = this->target;
    this->h1 = t.Add(LoggingHook(t, "1", &this->h1));
    this->h2 = t.Add(LoggingHook(t, "2", &this->h2));
    // Only one identity can change for a given target, the address for a window or the type for a
    // control; the other is constant.
    if (this->IsHandle)
        EXPECT_NE(t.CurrentProcAddress(), this->originalAddress);
    else
        EXPECT_NE(t.CurrentProc(), this->originalProc);
    cxWindowProcController()->RemoveWindowProc(this->h2);
    cxWindowProcController()->RemoveWindowProc(this->h1);
    EXPECT_EQ(cxWindowProcController()->ChainCount(), 0);
    EXPECT_EQ(t.CurrentProcAddress(), this->originalAddress);
    EXPECT_EQ(t.CurrentProc(), this->originalProc);
    EXPECT_EQ(t.Send(), 42);
    EXPECT_EQ(t.log, "I");
}

TYPED_TEST(WindowProcChains, ManyCyclesLeaveNoStubAlive) {
    auto& t = this->target;
    // The baseline is taken with the target already made, so stubs that existed before the loop do
    // not count against it.
    const int instances = ObjectInstanceCount();
    // Each round adds the only hook and removes it, so a whole chain is made and dropped 1000
    // times; one stub lost per round would raise the count by 1000.
    for (int i = 0; i < 1000; ++i) {
        this->h1 = t.Add(LoggingHook(t, "1", &this->h1));
        cxWindowProcController()->RemoveWindowProc(this->h1);
    }
    EXPECT_EQ(ObjectInstanceCount(), instances);
    EXPECT_EQ(t.CurrentProcAddress(), this->originalAddress);
    EXPECT_EQ(t.Send(), 42);
    EXPECT_EQ(t.log, "I");
}

TEST(WindowProcController, ControlAndItsWindowHaveSeparateChains) {
    ControlTarget target;
    TcxWindowProcController* controller = cxWindowProcController();
    TcxWindowProcLinkedObject* a = nullptr;
    TcxWindowProcLinkedObject* b = nullptr;
    TcxWindowProcLinkedObject* c = nullptr;
    a = controller->AddControlWindowProc(target.Form(), LoggingHook(target, "a", &a));
    b = controller->AddControlWindowProc(target.Form(), LoggingHook(target, "b", &b));
    EXPECT_EQ(controller->ChainCount(), 1) << "two hooks of one control share a chain";
    // This hook sits on the form's window handle, while a and b sit in its WindowProc, so the
    // controller keeps a second chain for the same form.
    c = controller->AddHandleWindowProc(target.Form()->Handle(), LoggingHook(target, "c", &c));
    EXPECT_EQ(controller->ChainCount(), 2);
    // The window's procedure comes first, then the control's.
    EXPECT_EQ(target.Send(), 42);
    EXPECT_EQ(target.log, "cbaI");
    controller->RemoveWindowProc(c);
    EXPECT_EQ(controller->ChainCount(), 1);
    // The older hook goes first here, so b is the one whose removal ends the chain.
    controller->RemoveWindowProc(a);
    controller->RemoveWindowProc(b);
    EXPECT_EQ(controller->ChainCount(), 0);
    EXPECT_TRUE(target.IsInitial());
}

// A control freed on its own tells its watchers as its component part ends;
// a watcher that removes its hook then leaves the dead control alone, and
// the chain goes.
TEST(WindowProcController, AHookRemovedFromTheControlsFreeNotificationUndoesTheChain) {
    class TWatcher : public TComponent {
    public:
        TWatcher() : TComponent(nullptr) {}
        void Notification(TComponent* component, TOperation operation) override {
            TComponent::Notification(component, operation);
            // Other components and other operations are ignored; only the end of this round's form
            // takes the hook away.
            if (operation == opRemove && component == watched) {
                cxWindowProcController()->RemoveWindowProc(hook);
                ++removals;
            }
        }
        TComponent* watched = nullptr;
        TcxWindowProcLinkedObject* hook = nullptr;
        int removals = 0;
    };
    // State of the control's own procedure, counted while it lives: a
    // procedure put back into a dead control would live on there.
    static int liveStates = 0;
    // With a copy constructor declared, the type gets no move constructor, so moves are counted as
    // copies too. The counter therefore equals the number of objects alive, however often the
    // function object is passed around.
    struct TState {
        TState() { ++liveStates; }
        TState(const TState&) { ++liveStates; }
        ~TState() { --liveStates; }
    };
    liveStates = 0;
    TWatcher watcher;
    for (int round = 0; round < 3; ++round) {
        TForm* form = TCustomForm::Make<TForm>(nullptr);
        form->SetWindowProc([inherited = form->WindowProc(), state = TState()](TMessage& message) {
            inherited(message);
        });
        form->HandleNeeded();
        watcher.watched = form;
        // The lambda reads watcher.hook when a message arrives, not when it is created, because
        // the link is assigned only after this call returns.
        watcher.hook = cxWindowProcController()->AddControlWindowProc(form, [&watcher](TMessage& message) {
            watcher.hook->CallPrevWindowProc(message);
        });
        form->FreeNotification(&watcher);
        EXPECT_EQ(cxWindowProcController()->ChainCount(), 1);
        form->Free();
        EXPECT_EQ(watcher.removals, round + 1);
        // The notification handed RemoveWindowProc the watcher's own variable, and that call
        // clears the pointer it is given.
        EXPECT_EQ(watcher.hook, nullptr);
        EXPECT_EQ(cxWindowProcController()->ChainCount(), 0);
    }
    EXPECT_EQ(liveStates, 0);
}

TEST(WindowProcController, NullTargetsAndNullHooks) {
    TcxWindowProcController* controller = cxWindowProcController();
    EXPECT_EQ(controller->AddControlWindowProc(nullptr, [](TMessage&) {}), nullptr);
    EXPECT_EQ(controller->AddHandleWindowProc(nullptr, [](TMessage&) {}), nullptr);
    // RemoveWindowProc writes null back through its argument, so even the null case needs a
    // variable.
    TcxWindowProcLinkedObject* none = nullptr;
    controller->RemoveWindowProc(none);
    EXPECT_EQ(controller->ChainCount(), 0);
}

}  // namespace
