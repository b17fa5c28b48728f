/*
 * Walks a message map's own entries up to the one with no handler, turning each WM_COMMAND range
 * into one PageCommand per control id and skipping update handlers.
 */
#include "devices/PageCommand.h"

#include "platform/framework/MessageMap.h"

std::vector<PageCommand> PageCommandsOf(const CMessageMap* map) {
    std::vector<PageCommand> commands;
    for (const MessageMapEntry* entry = map ? map->lpEntries : nullptr; entry && entry->pfn;
         ++entry) {
        if (entry->nMessage != WM_COMMAND || entry->nCode == CN_UPDATE_COMMAND_UI)
            continue;
        for (UINT id = entry->nID; id <= entry->nLastID; ++id)
            commands.push_back({static_cast<int>(id), entry->nCode});
    }
    return commands;
}
