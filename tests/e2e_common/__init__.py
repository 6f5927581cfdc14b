"""Helpers shared by the end-to-end scenarios of the Linux clock and of the Windows program."""
