#pragma once

// PageCommand: one command of a record page's message map, a control and the notification it
// acts on. The record pages list theirs from their own maps, so that what reads the list (an
// armed page disabling its settings, the tests that use every command) meets a command added
// later as well.

#include <vector>

struct CMessageMap;

struct PageCommand {
    int id = 0;
    int code = 0;
    bool operator==(const PageCommand&) const = default;
};

// The WM_COMMAND entries of map (its own, not its base's), each control of a range on its own,
// in the map's order; update handlers are no commands.
std::vector<PageCommand> PageCommandsOf(const CMessageMap* map);
