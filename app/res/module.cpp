// RECORD module identity; resources of the program are registered here.
