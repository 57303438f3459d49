// A hand-made accessibility helper for the tests of the bars' keyboard
// navigation: it owns its children (of its own class Node) and knows its
// parent, so that a test builds a tree of objects with the answers it
// chooses.
#pragma once

#include "ui/bars/access/dxBarAccessibility.h"

#include <memory>
#include <vector>

template <class Node>
class THelperTree : public TdxBarAccessibilityHelper {
public:
    THelperTree() : TdxBarAccessibilityHelper(nullptr) {}

    Node* Child(int index) { return children_.at(index).get(); }

    TcxAccessibilityHelper* ChildHelper(int index) override { return children_.at(index).get(); }
    int ChildHelperCount() override { return static_cast<int>(children_.size()); }
    int IndexOfChildHelper(TcxAccessibilityHelper* child) override {
        for (std::size_t i = 0; i < children_.size(); ++i)
            if (children_[i].get() == child) return static_cast<int>(i);
        return -1;
    }
    TcxAccessibilityHelper* ParentHelper() override { return parent_; }

protected:
    // child appended as the last child of this node.
    Node* AddChild(std::unique_ptr<Node> child) {
        child->parent_ = static_cast<Node*>(this);
        children_.push_back(std::move(child));
        return children_.back().get();
    }
    Node* parent_ = nullptr;

private:
    std::vector<std::unique_ptr<Node>> children_;
};
