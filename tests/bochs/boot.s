# The boot sector of the limits check's floppy: reads the check program from
# the sectors after it to check_segment:0 and jumps there. The BIOS loads it
# at 0000:7C00 with the boot drive in DL.
        .code16
        .section .boot, "ax"
        .globl boot
boot:
        cli
        xorw %ax, %ax
        movw %ax, %ss
        movw $0x7C00, %sp
        movw %ax, %ds
        sti
        movw $check_segment, %ax
        movw %ax, %es
        xorw %bx, %bx
        movb $0x02, %ah
        movb $check_sectors, %al
        movw $0x0002, %cx       # cylinder 0, sector 2
        xorb %dh, %dh           # head 0
        int $0x13
        jc 1f
        ljmp $check_segment, $0
1:      movw $failed, %si
2:      lodsb
        testb %al, %al
        jz 3f
        outb %al, $0xE9
        jmp 2b
3:      movw $0x8900, %dx
        movw $shutdown, %si
4:      lodsb
        outb %al, %dx
        testb %al, %al
        jnz 4b
5:      hlt
        jmp 5b

failed:   .asciz "FAILED the boot sector could not read the check program\n"
shutdown: .asciz "Shutdown"

        .section .note.GNU-stack, "", @progbits
