// matrix: fills a matrix by hand or at random, lists it and tells its maximum.

#include "app/run_dialogue.h"

int main() { RunDialogue(); }
