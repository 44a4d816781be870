// B2BASE module identity; resources of the library are registered here.
