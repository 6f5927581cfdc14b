"""The Windows program's end-to-end scenarios, one module a group."""
