// The one source of a wing's link check (cmake/project.cmake, ae_wing): the
// DLL it is linked into holds the wing's objects and nothing of its own.
