#pragma once

// How many message boxes the program has shown so far (every one asked of AfxPrompter): an
// operation that fails after one of its parts told the user why compares the count before and
// after, and says nothing more.
int AfxMessageBoxCount();
